#ifndef LIBARK_MANIFEST_BACKUP_FILE_SET_H
#define LIBARK_MANIFEST_BACKUP_FILE_SET_H

#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

#include "flat_string_index.h"
#include "string_arena.h"

// Answers "is there a regular file of this name in this folder of the backup" by listing each
// folder once into one hash index. A manifest names hundreds of thousands of files; one
// directory listing per folder costs a small fraction of one stat call per row.
class BackupFileSet {
public:
    explicit BackupFileSet(std::string backupPath)
        : backupPath_(std::move(backupPath)), listed_({&folders_}), files_({&fileNames_}) {}

    // folder is relative to the backup path ("" for the backup folder itself, "3d" for a
    // subfolder); name must not contain "/".
    bool Contains(std::string_view folder, std::string_view name);

private:
    // Files every regular file of folder under "folder/name", once per folder.
    void List(std::string_view folder);
    bool IsRegularFile(const std::string& folderPath, const dirent* entry);
    // The backup folder with every link resolved, "" when it cannot be resolved.
    const std::string& RealBackupPath();

    std::string backupPath_;
    std::string realBackupPath_;
    bool realBackupPathKnown_ = false;
    StringArena strings_;
    std::vector<std::string_view> folders_;  // listed so far
    FlatStringIndex<ViewAt> listed_;
    std::vector<std::string_view> fileNames_;  // "folder/name" of every regular file listed
    FlatStringIndex<ViewAt> files_;
    std::string lookup_;      // reused for the "folder/name" looked up
};

#endif
