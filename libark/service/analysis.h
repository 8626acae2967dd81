#ifndef LIBARK_SERVICE_ANALYSIS_H
#define LIBARK_SERVICE_ANALYSIS_H

#include "libark.h"

// Reads the manifest and creates the nine kind readers. 1 read, 0 not read; for a manifest type
// other than 0 or 1 nothing is created and the type itself is returned.
int32_t AnalyzeBackup(BackupDevice* device);
// Caller owns the returned tree; free it with plist_free(). Null for an unknown type or before
// analysis.
plist_t GetContentList(BackupDevice* device, iDeviceContentType type);
// CancelBackupDevice, ResumeBackupDevice and GetContentProblem (libark.h) live beside these.

#endif
