#include "backup_file_set.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// Links and file systems that do not report entry types need a stat to know the target.
bool IsRegularFile(const std::string& folderPath, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st;
    return stat((folderPath + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const BackupFileSet::Listing& BackupFileSet::ListingOf(const std::string& folder) {
    const auto found = listings_.find(folder);
    if (found != listings_.end()) return found->second;
    Listing& listing = listings_[folder];
    const std::string folderPath = backupPath_ + folder + (folder.empty() ? "" : "/");
    std::vector<size_t> starts;
    if (DIR* dir = opendir(folderPath.c_str())) {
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
