#include "common/vo_base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// Keyed by the full address: a 32-bit key would merge distinct objects on 64-bit hosts.
std::map<uintptr_t, char*> gVoContainer;
long gVoObjNumber = 0;

void VoDetect(const char* file, int line, const char* text, int flag, void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    auto found = gVoContainer.find(key);
    if (flag != 0) {
        const int size = std::snprintf(nullptr, 0, "%s:%d:%s:%d:%lu", file, line, text, flag,
                                       static_cast<unsigned long>(key));
        char* record = static_cast<char*>(std::malloc(size + 1));
        std::snprintf(record, size + 1, "%s:%d:%s:%d:%lu", file, line, text, flag,
                      static_cast<unsigned long>(key));
        if (found != gVoContainer.end()) {
            std::free(found->second);
            found->second = record;
        } else {
            gVoContainer.emplace(key, record);
        }
        ++gVoObjNumber;
    } else if (found != gVoContainer.end()) {
        std::free(found->second);
        gVoContainer.erase(found);
        --gVoObjNumber;
    }
}

void VoPrintMemoryLeak() {
    std::printf("leak obj num %ld\n", gVoObjNumber);
    for (const auto& entry : gVoContainer) std::printf("%s\n", entry.second);
}

long VoLeakCount() { return gVoObjNumber; }

void PrintMemoryLeak() { VoPrintMemoryLeak(); }
