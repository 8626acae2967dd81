#include "manifest_index.h"

#include "file_path.h"

std::string HashedFilePath(const std::string& backupPath, const std::string& fileKey,
                           int manifestType) {
    if (manifestType == 0) return backupPath + fileKey;
    return backupPath + fileKey.substr(0, 2) + GetPathSeperatorLine() + fileKey;
}
