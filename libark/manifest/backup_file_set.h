#ifndef LIBARK_MANIFEST_BACKUP_FILE_SET_H
#define LIBARK_MANIFEST_BACKUP_FILE_SET_H

#include <dirent.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Answers "is there a regular file of this name in this folder of the backup" by listing each
// folder once. A manifest names hundreds of thousands of files; one directory listing per
// folder costs a small fraction of one stat call per row.
class BackupFileSet {
public:
    explicit BackupFileSet(std::string backupPath) : backupPath_(std::move(backupPath)) {}

    // folder is relative to the backup path ("" for the backup folder itself, "3d" for a
    // subfolder); name must not contain "/".
    bool Contains(const std::string& folder, std::string_view name);

private:
    struct Listing {
        std::string names;                     // every regular file's name, NUL-separated
        std::vector<std::string_view> sorted;  // views into names
    };

    const Listing& ListingOf(const std::string& folder);
    bool IsRegularFile(const std::string& folderPath, const dirent* entry);
    // The backup folder with every link resolved, "" when it cannot be resolved.
    const std::string& RealBackupPath();

    std::string backupPath_;
    std::string realBackupPath_;
    bool realBackupPathKnown_ = false;
    std::map<std::string, Listing> listings_;
};

#endif
