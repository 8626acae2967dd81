#include "backup_file_set.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr uint32_t kNone = UINT32_MAX;

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

bool IsInside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

// Links and file systems that do not report entry types need a look at the target. A link counts
// only when it stays inside the backup: a crafted backup must not hand out the user's other files.
bool BackupFileSet::IsRegularFile(const std::string& folderPath, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    const std::string path = folderPath + entry->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return IsInside(RealPath(path), RealBackupPath());
}

const std::string& BackupFileSet::RealBackupPath() {
    if (!realBackupPathKnown_) {
        realBackupPath_ = RealPath(backupPath_);
        realBackupPathKnown_ = true;
    }
    return realBackupPath_;
}

void BackupFileSet::List(std::string_view folder) {
    folders_.push_back(strings_.Keep(folder));
    listed_.Insert(static_cast<uint32_t>(folders_.size() - 1));
    const std::string folderPath =
        backupPath_ + std::string(folder) + (folder.empty() ? "" : "/");
    // A subfolder that is a link leading elsewhere holds none of the backup's files.
    if (!folder.empty() && !IsInside(RealPath(folderPath), RealBackupPath())) return;
    DIR* dir = opendir(folderPath.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsRegularFile(folderPath, entry)) continue;
        lookup_.assign(folder).push_back('/');
        lookup_.append(entry->d_name);
        fileNames_.push_back(strings_.Keep(lookup_));
        files_.Insert(static_cast<uint32_t>(fileNames_.size() - 1));
    }
    closedir(dir);
}

bool BackupFileSet::Contains(std::string_view folder, std::string_view name) {
    if (listed_.Find(folder) == kNone) List(folder);
    lookup_.assign(folder).push_back('/');
    lookup_.append(name);
    return files_.Find(lookup_) != kNone;
}
