#ifndef QUILLMARK_TOOLS_CLI_BACKUPS_H
#define QUILLMARK_TOOLS_CLI_BACKUPS_H

#include <string>
#include <vector>

#include "domain/device.h"

// The backup's folder name: the last component of its path.
std::string FolderNameOf(const Device& device);

// The backups as a table for people, or as a JSON array for scripts.
std::string BackupListText(const std::vector<Device*>& devices);
std::string BackupListJson(const std::vector<Device*>& devices);

// The backups that answer to name: their folder name, else their device name (any case), else
// their serial number.
std::vector<Device*> FindBackups(const std::vector<Device*>& devices, const std::string& name);

#endif
