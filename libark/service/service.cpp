#include <cstdlib>

#include "discovery.h"
#include "libark.h"

void** CreateDataRecoveryService(void) {
    void** table = static_cast<void**>(std::calloc(kArkSlotCount, sizeof(void*)));
    if (table == nullptr) return nullptr;
    table[kArkSlotGetBackupDeviceList] = reinterpret_cast<void*>(&GetBackupDeviceList);
    table[kArkSlotFreeBackupDevice] = reinterpret_cast<void*>(&FreeBackupDevice);
    return table;
}

void FreeiDeviceBackupService(void* table) { std::free(table); }
