#include <cstdlib>

#include "analysis.h"
#include "discovery.h"
#include "encrypted_backup.h"
#include "libark.h"
#include "private_folder.h"
#include "vo_tool.h"

void** CreateDataRecoveryService(void) {
    // Plaintext that a crashed run left behind goes before anything else is read.
    RemoveStalePrivateFolders();
    void** table = static_cast<void**>(std::calloc(kArkSlotCount, sizeof(void*)));
    if (table == nullptr) return nullptr;
    table[kArkSlotGetBackupDeviceList] = reinterpret_cast<void*>(&GetBackupDeviceList);
    table[kArkSlotFreeBackupDevice] = reinterpret_cast<void*>(&FreeBackupDevice);
    table[kArkSlotAnalyzeBackup] = reinterpret_cast<void*>(&AnalyzeBackup);
    table[kArkSlotGetContentList] = reinterpret_cast<void*>(&GetContentList);
    return table;
}

void FreeiDeviceBackupService(void* table) { std::free(table); }

int32_t UnlockBackupDevice(BackupDevice* device, const char* password) {
    return EncryptedBackup::Unlock(device, password);
}

int32_t PrepareBackupFile(BackupDevice* device, const char* path) {
    if (device == nullptr || path == nullptr) return 0;
    if (EncryptedBackup* backup = EncryptedBackup::Of(device)) {
        return backup->HoldPath(path) ? 1 : 0;
    }
    // Content of a locked encrypted backup is ciphertext; handing it out as a file would be wrong.
    if (device->isEncrypted != 0) return 0;
    return VOIsFileExists(path) ? 1 : 0;
}

void ReleaseBackupFile(BackupDevice* device, const char* path) {
    if (path == nullptr) return;
    if (EncryptedBackup* backup = EncryptedBackup::Of(device)) backup->ReleasePath(path);
}

void CloseBackupFiles(BackupDevice* device) {
    if (EncryptedBackup* backup = EncryptedBackup::Of(device)) backup->Close();
}
