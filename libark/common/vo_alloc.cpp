// The allocation wrappers and liveness hooks, compiled into both deliverables; each carries its
// own leak-table hooks (VoDetect) beside them.
#include "vo_base.h"

#include <cstdlib>
#include <cstring>

void VoException::ThrowException() {}
void VoException::ThrowObjectNotAliveException() {}
void VoException::ThrowObjectIsNullException() {}

void* VoMalloc(const char*, int, size_t size) {
    void* p = std::malloc(size);
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

void* VoCalloc(const char*, int, size_t count, size_t size) { return std::calloc(count, size); }

void VoFree(const char*, int, void* p) {
    if (p != nullptr) std::free(p);
}

char* VoStrdup(const char*, int, const char* s) { return s != nullptr ? strdup(s) : nullptr; }
