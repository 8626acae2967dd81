#ifndef LIBARK_SERVICE_DISCOVERY_H
#define LIBARK_SERVICE_DISCOVERY_H

#include <string>

#include "libark.h"

// Returned list is owned by the caller and freed with FreeBackupDevice(); null when none.
BackupDevice* GetBackupDeviceList();
// Frees every record from head on, with its manifest reader and kind objects. Null is a no-op.
void FreeBackupDevice(BackupDevice* head);
// Fills the device fields from Info.plist and Manifest.plist in device->backupPath.
void StoreBackupDeviceInfo(BackupDevice* device);
// Adds a reason to the device's readProblem, after any there already ("; " between).
void AddReadProblem(BackupDevice* device, const std::string& problem);
// A new, zero-filled record for the backup folder (path ending in "/"), or null when the folder
// holds neither manifest.
BackupDevice* NewBackupDevice(const char* folderPath);

#endif
