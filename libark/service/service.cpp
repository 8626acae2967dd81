#include <cstdlib>

#include "analysis.h"
#include "discovery.h"
#include "libark.h"

void** CreateDataRecoveryService(void) {
    void** table = static_cast<void**>(std::calloc(kArkSlotCount, sizeof(void*)));
    if (table == nullptr) return nullptr;
    table[kArkSlotGetBackupDeviceList] = reinterpret_cast<void*>(&GetBackupDeviceList);
    table[kArkSlotFreeBackupDevice] = reinterpret_cast<void*>(&FreeBackupDevice);
    table[kArkSlotAnalyzeBackup] = reinterpret_cast<void*>(&AnalyzeBackup);
    table[kArkSlotGetContentList] = reinterpret_cast<void*>(&GetContentList);
    return table;
}

void FreeiDeviceBackupService(void* table) { std::free(table); }
