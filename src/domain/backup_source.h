#ifndef QUILLMARK_DOMAIN_BACKUP_SOURCE_H
#define QUILLMARK_DOMAIN_BACKUP_SOURCE_H

#include <wx/string.h>

#include <vector>

#include "domain/device.h"

// Where the backup list came from, for the line the list page shows under its grid.
struct BackupSource {
    wxString root;  // the folder libArk looked in (DomainArk::GetBackupRootFolder)
    wxString demo;  // the demo set listed instead, or empty
};

// The folder scripts/run.sh writes the demo backups into: UserDataDirectory() + "/demo-backups".
wxString DemoBackupFolder();

// The backups, as DomainArk::GetBackupDevices lists them. When the user named no backup root
// and the usual one holds no backup, a newcomer sees the demo set if there is one: it is listed
// instead, and QUILLMARK_BACKUP_ROOT names it for the rest of this run.
std::vector<Device*> ListBackupDevices(BackupSource* source);

// One translated line saying where backups were looked for; empty when the usual root's backups
// are listed.
wxString DescribeBackupSource(const BackupSource& source, size_t listed);

#endif
