#include "backup_file_set.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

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

const BackupFileSet::Listing& BackupFileSet::ListingOf(const std::string& folder) {
    const auto found = listings_.find(folder);
    if (found != listings_.end()) return found->second;
    Listing& listing = listings_[folder];
    const std::string folderPath = backupPath_ + folder + (folder.empty() ? "" : "/");
    std::vector<size_t> starts;
    // A subfolder that is a link leading elsewhere holds none of the backup's files.
    const bool outside = !folder.empty() && !IsInside(RealPath(folderPath), RealBackupPath());
    if (DIR* dir = outside ? nullptr : opendir(folderPath.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (!IsRegularFile(folderPath, entry)) continue;
            starts.push_back(listing.names.size());
            listing.names.append(entry->d_name);
            listing.names.push_back('\0');
        }
        closedir(dir);
    }
    listing.sorted.reserve(starts.size());
    for (size_t start : starts) listing.sorted.emplace_back(listing.names.c_str() + start);
    std::sort(listing.sorted.begin(), listing.sorted.end());
    return listing;
}

bool BackupFileSet::Contains(const std::string& folder, std::string_view name) {
    const Listing& listing = ListingOf(folder);
    return std::binary_search(listing.sorted.begin(), listing.sorted.end(), name);
}
