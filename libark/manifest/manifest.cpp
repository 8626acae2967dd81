#include "manifest.h"

#include "file_path.h"

namespace {

const char* const kDeviceFilePaths[static_cast<size_t>(DeviceFile::kCount)] = {
    "Library/Calendar/Calendar.sqlitedb",
    "Library/CallHistory/call_history.db",
    "Library/CallHistoryDB/CallHistory.storedata",
    "Library/AddressBook/AddressBook.sqlitedb",
    "Library/Notes/notes.sqlite",
    "NoteStore.sqlite",
    "Media/PhotoData/Photos.sqlite",
    "Media/Recordings/Recordings.db",
    "Library/Safari/History.plist",
    "Library/Safari/History.db",
    "Library/Safari/Bookmarks.db",
    "Library/SMS/sms.db",
};

constexpr std::string_view kSidecarSuffix = "-wal";

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string DomainAndPath(const std::string& domain, std::string_view relativePath) {
    std::string joined = domain;
    joined.push_back('\0');
    joined.append(relativePath);
    return joined;
}

}  // namespace

const char* DeviceFilePath(DeviceFile file) { return kDeviceFilePaths[static_cast<size_t>(file)]; }

const ManifestEntry* Manifest::EntryOfPath(const std::string& relativePath) const {
    const auto found = paths_.find(relativePath);
    return found != paths_.end() ? &entries_[found->second] : nullptr;
}

const ManifestEntry* Manifest::EntryOfKey(std::string_view fileKey) const {
    const auto found = entryOfKey_.find(fileKey);
    return found != entryOfKey_.end() ? &entries_[found->second] : nullptr;
}

const ManifestEntry* Manifest::SidecarOf(std::string_view fileKey) const {
    const auto found = sidecars_.find(fileKey);
    return found != sidecars_.end() ? &entries_[found->second] : nullptr;
}

std::string Manifest::FilePathOfKey(const std::string& fileKey) const {
    return HashedFilePath(backupPath_, fileKey, type_);
}

bool Manifest::AddEntry(const std::string& domain, const std::string& relativePath,
                        const std::string& fileKey) {
    if (!entryOfKey_.emplace(fileKey, entries_.size()).second) return false;
    paths_[relativePath] = entries_.size();
    entries_.push_back(ManifestEntry{&domain, &relativePath, &fileKey});
    for (size_t i = 0; i < static_cast<size_t>(DeviceFile::kCount); ++i) {
        if (relativePath == kDeviceFilePaths[i]) keys_[i].push_back(fileKey);
    }
    return true;
}

void Manifest::FinishEntries() {
    std::vector<size_t> sidecars;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (EndsWith(*entries_[i].relativePath, kSidecarSuffix)) sidecars.push_back(i);
    }
    if (sidecars.empty()) return;
    std::unordered_map<std::string, size_t> byDomainAndPath;
    for (size_t i = 0; i < entries_.size(); ++i) {
        byDomainAndPath.emplace(DomainAndPath(*entries_[i].domain, *entries_[i].relativePath), i);
    }
    for (size_t sidecar : sidecars) {
        const std::string& path = *entries_[sidecar].relativePath;
        const std::string_view base(path.data(), path.size() - kSidecarSuffix.size());
        const auto found = byDomainAndPath.find(DomainAndPath(*entries_[sidecar].domain, base));
        if (found != byDomainAndPath.end()) {
            sidecars_[*entries_[found->second].fileKey] = sidecar;
        }
    }
}

std::string HashedFilePath(const std::string& backupPath, const std::string& fileKey,
                           int manifestType) {
    if (manifestType == kManifestMbdb) return backupPath + fileKey;
    return backupPath + fileKey.substr(0, 2) + GetPathSeperatorLine() + fileKey;
}
