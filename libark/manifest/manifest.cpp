#include "manifest.h"

#include "file_path.h"

namespace {

constexpr std::string_view kDeviceFilePaths[static_cast<size_t>(DeviceFile::kCount)] = {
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
constexpr uint32_t kNone = UINT32_MAX;

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

Manifest::Manifest(ManifestType type)
    : type_(type), domains_({&domainNames_}), paths_({&entries_}), entryOfKey_({&entries_}) {}

const char* DeviceFilePath(DeviceFile file) {
    return kDeviceFilePaths[static_cast<size_t>(file)].data();
}

int64_t Manifest::FileSizeOf(const ManifestEntry& entry) const {
    const size_t record = static_cast<size_t>(&entry - entries_.data());
    if (sizes_ == nullptr || record >= entries_.size()) return FilePresence::kAbsent;
    std::atomic<int64_t>& known = sizes_[record];
    int64_t size = known.load(std::memory_order_relaxed);
    if (size == 0) {
        const std::string_view folder =
            type_ == kManifestMbdb ? std::string_view() : entry.fileKey.substr(0, 2);
        const int64_t found = presence_.SizeOf(folder, entry.fileKey);
        size = found < 0 ? -1 : found + 1;
        known.store(size, std::memory_order_relaxed);
    }
    return size < 0 ? FilePresence::kAbsent : size - 1;
}

std::vector<ManifestEntry> Manifest::HeldEntries() const {
    std::vector<ManifestEntry> held;
    for (const ManifestEntry& entry : entries_) {
        if (Holds(entry)) held.push_back(entry);
    }
    return held;
}

const ManifestEntry* Manifest::EntryOfPath(std::string_view relativePath) const {
    for (uint32_t i = LastEntryOf(relativePath); i != kNone; i = earlierOfPath_[i]) {
        if (Holds(i)) return &entries_[i];
    }
    return nullptr;
}

size_t Manifest::PathCount() const {
    size_t count = 0;
    for (const ManifestEntry& entry : entries_) {
        if (EntryOfPath(entry.relativePath) == &entry) ++count;
    }
    return count;
}

const ManifestEntry* Manifest::EntryOfKey(std::string_view fileKey) const {
    const uint32_t found = entryOfKey_.Find(fileKey);
    return found != kNone && Holds(found) ? &entries_[found] : nullptr;
}

std::vector<std::string> Manifest::KeysOf(DeviceFile file) const {
    std::vector<std::string> keys;
    for (uint32_t record : keys_[static_cast<size_t>(file)]) {
        if (Holds(record)) keys.emplace_back(entries_[record].fileKey);
    }
    return keys;
}

const ManifestEntry* Manifest::SidecarOf(std::string_view fileKey) const {
    std::call_once(sidecarsPaired_, [this] { PairSidecars(); });
    const auto found = sidecars_.find(fileKey);
    return found != sidecars_.end() ? &entries_[found->second] : nullptr;
}

std::string Manifest::FilePathOfKey(std::string_view fileKey) const {
    return HashedFilePath(backupPath_, fileKey, type_);
}

uint32_t Manifest::DomainNumber(std::string_view domain) {
    const uint32_t known = domains_.Find(domain);
    if (known != kNone) return known;
    domainNames_.push_back(strings_.Keep(domain));
    domainEnds_.push_back({kNone, kNone});
    const uint32_t number = static_cast<uint32_t>(domainNames_.size() - 1);
    domains_.Insert(number);
    return number;
}

void Manifest::LinkToDomain(uint32_t record, uint32_t domain) {
    nextOfDomain_.push_back(kNone);
    DomainEnds& ends = domainEnds_[domain];
    if (ends.first == kNone) {
        ends.first = record;
    } else {
        nextOfDomain_[ends.last] = record;
    }
    ends.last = record;
}

std::vector<uint32_t> Manifest::RecordsOfDomain(std::string_view domain) const {
    std::vector<uint32_t> records;
    const uint32_t number = domains_.Find(domain);
    if (number == kNone) return records;
    for (uint32_t i = domainEnds_[number].first; i != kNone; i = nextOfDomain_[i]) {
        records.push_back(i);
    }
    return records;
}

void Manifest::KeepStrings(std::vector<std::unique_ptr<StringArena>> strings) {
    for (auto& arena : strings) keptStrings_.push_back(std::move(arena));
}

bool Manifest::AddKeptEntry(std::string_view domain, std::string_view relativePath,
                            std::string_view fileKey, int32_t flags) {
    // Record numbers are 32 bits, with the top value meaning none.
    if (entries_.size() >= kNone - 1) return false;
    const uint32_t index = static_cast<uint32_t>(entries_.size());
    // Filed first and taken back for a key seen before: one lookup instead of two. The copied
    // strings of such a rare record stay unused in the arena.
    entries_.push_back(ManifestEntry{std::string_view(), relativePath, fileKey, flags});
    if (entryOfKey_.Insert(index) != kNone) {
        entries_.pop_back();
        return false;
    }
    const uint32_t number = DomainNumber(domain);
    entries_.back().domain = domainNames_[number];
    LinkToDomain(index, number);
    for (size_t i = 0; i < static_cast<size_t>(DeviceFile::kCount); ++i) {
        if (relativePath == kDeviceFilePaths[i]) keys_[i].push_back(index);
    }
    if (EndsWith(relativePath, kSidecarSuffix)) sidecarRecords_.push_back(index);
    return true;
}

uint32_t Manifest::FirstEntryOf(std::string_view domain, std::string_view relativePath) const {
    uint32_t first = kNone;
    for (uint32_t i = LastEntryOf(relativePath); i != kNone; i = earlierOfPath_[i]) {
        if (entries_[i].domain == domain && Holds(i)) first = i;
    }
    return first;
}

void Manifest::ReserveEntries(size_t count) {
    entries_.reserve(count);
    nextOfDomain_.reserve(count);
    entryOfKey_.Reserve(count);
}

void Manifest::IndexPaths() const {
    std::call_once(pathsIndexed_, [this] {
        paths_.Reserve(entries_.size());
        earlierOfPath_.resize(entries_.size());
        for (uint32_t i = 0; i < entries_.size(); ++i) earlierOfPath_[i] = paths_.Assign(i);
    });
}

uint32_t Manifest::LastEntryOf(std::string_view relativePath) const {
    IndexPaths();
    return paths_.Find(relativePath);
}

void Manifest::FinishEntries() {
    sizes_.reset(static_cast<std::atomic<int64_t>*>(
        std::calloc(entries_.size() + 1, sizeof(std::atomic<int64_t>))));
}

void Manifest::PairSidecars() const {
    for (uint32_t sidecar : sidecarRecords_) {
        const ManifestEntry& entry = entries_[sidecar];
        if (!Holds(sidecar)) continue;
        const std::string_view base =
            entry.relativePath.substr(0, entry.relativePath.size() - kSidecarSuffix.size());
        const uint32_t database = FirstEntryOf(entry.domain, base);
        if (database != kNone) sidecars_[entries_[database].fileKey] = sidecar;
    }
}

std::string HashedFilePath(const std::string& backupPath, std::string_view fileKey,
                           int manifestType) {
    std::string path = backupPath;
    if (manifestType != kManifestMbdb) {
        path.append(fileKey.substr(0, 2));
        path.append(GetPathSeperatorLine());
    }
    path.append(fileKey);
    return path;
}
