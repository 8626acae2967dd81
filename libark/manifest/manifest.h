#ifndef LIBARK_MANIFEST_MANIFEST_H
#define LIBARK_MANIFEST_MANIFEST_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "file_presence.h"
#include "flat_string_index.h"
#include "large_allocator.h"
#include "string_arena.h"
#include "vo_base.h"

// The device databases the kind readers open, at the same relative path in both manifests.
enum class DeviceFile {
    kCalendar,
    kCallHistory,
    kCallHistoryStore,
    kAddressBook,
    kNotes,
    kNoteStore,
    kPhotos,
    kRecordings,
    kSafariHistoryPlist,
    kSafariHistoryDb,
    kSafariBookmarks,
    kSms,
    kCount
};

// "Library/SMS/sms.db" and so on.
const char* DeviceFilePath(DeviceFile file);

enum ManifestType : int32_t { kManifestMbdb = 0, kManifestDb = 1 };

// One kept record of a manifest; the strings belong to the manifest reader and end with a NUL.
struct ManifestEntry {
    std::string_view domain;
    std::string_view relativePath;
    std::string_view fileKey;
    int32_t flags;  // Manifest.db's flags column; 0 for Manifest.mbdb
};

using ManifestEntries = std::vector<ManifestEntry, LargeAllocator<ManifestEntry>>;

// What both manifest readers (Manifest.mbdb and Manifest.db) offer the kind readers: every kept
// record in manifest order, the last record of each relative path, the file keys of the device
// databases and the write-ahead-log sidecars recorded beside them. A file key is kept once: a
// manifest that names it again adds nothing.
//
// A record counts only when the backup holds its file (a folder's record has none, nor has a
// file the backup left out). That is decided when a record is first used, by the stat that also
// gives the file's size, and kept: every lookup but Entries() skips the records without a file.
class Manifest : public VoBase {
public:
    ~Manifest() override = default;
    Manifest(const Manifest&) = delete;
    Manifest& operator=(const Manifest&) = delete;

    // Reads the manifest of the backup folder backupPath (ending in "/"). True when it was read,
    // even if part-way; Problem() says what stopped it.
    virtual bool Read(const char* backupPath) = 0;

    ManifestType Type() const { return type_; }
    const std::string& BackupPath() const { return backupPath_; }

    // Every kept record, whether its file is held or not; see FileSizeOf.
    const ManifestEntries& Entries() const { return entries_; }
    // The size of the file of a record of Entries(), or -1 when the backup does not hold it.
    int64_t FileSizeOf(const ManifestEntry& entry) const;
    bool Holds(const ManifestEntry& entry) const { return FileSizeOf(entry) >= 0; }
    // The records whose files are held, in manifest order.
    std::vector<ManifestEntry> HeldEntries() const;

    // Builds the index of records by path now rather than at the first lookup by path, e.g. on
    // one thread while another reads a store; safe to call from several threads.
    void IndexPaths() const;
    // The last record under relativePath whose file is held, or null.
    const ManifestEntry* EntryOfPath(std::string_view relativePath) const;
    // How many relative paths have a record whose file is held.
    size_t PathCount() const;
    // Numbers of the records in domain (held or not), in manifest order: for stores whose names
    // vary within a known domain, without a walk over every record.
    std::vector<uint32_t> RecordsOfDomain(std::string_view domain) const;
    // The record of a file key, or null.
    const ManifestEntry* EntryOfKey(std::string_view fileKey) const;
    // File keys of the records of one device database, in manifest order.
    std::vector<std::string> KeysOf(DeviceFile file) const;
    // The record of the "-wal" file kept beside the database of fileKey (same domain), or null.
    const ManifestEntry* SidecarOf(std::string_view fileKey) const;

    // Where a file key's file lies in this backup.
    std::string FilePathOfKey(std::string_view fileKey) const;

    // Reading stops soon once *flag is set; the flag must outlive the reading.
    void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }
    // Why the manifest could not be read completely ("Manifest.db could not be read: file is
    // damaged"), or "".
    const std::string& Problem() const { return problem_; }

protected:
    explicit Manifest(ManifestType type);

    void SetBackupPath(const std::string& path) {
        backupPath_ = path;
        presence_.SetBackupPath(path);
    }
    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }
    const std::atomic<bool>* CancelFlag() const { return cancel_; }
    void SetProblem(const std::string& problem) { problem_ = problem; }
    // Files a record, its strings copied. False when its file key was filed before; the record
    // is then dropped.
    bool AddEntry(std::string_view domain, std::string_view relativePath, std::string_view fileKey,
                  int32_t flags) {
        return AddKeptEntry(domain, strings_.Keep(relativePath), strings_.Keep(fileKey), flags);
    }
    // AddEntry for a path and key that already live in strings handed to KeepStrings.
    bool AddKeptEntry(std::string_view domain, std::string_view relativePath,
                      std::string_view fileKey, int32_t flags);
    void KeepStrings(std::vector<std::unique_ptr<StringArena>> strings);
    // Room for about count records, so that filing them moves nothing.
    void ReserveEntries(size_t count);
    // Readies the lookups once every record is filed.
    void FinishEntries();

private:
    ManifestType type_;
    std::string backupPath_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::string problem_;
    // The number of a domain's one copy of its name, which thousands of records share.
    uint32_t DomainNumber(std::string_view domain);
    // Files a record last among the records of its domain.
    void LinkToDomain(uint32_t record, uint32_t domain);
    // The first record with this domain and path whose file is held, or kNone.
    uint32_t FirstEntryOf(std::string_view domain, std::string_view relativePath) const;
    bool Holds(uint32_t record) const { return FileSizeOf(entries_[record]) >= 0; }
    // Pairs databases with their sidecars, on the first SidecarOf.
    void PairSidecars() const;
    // The last record of relativePath (whether its file is held or not), or kNone.
    uint32_t LastEntryOf(std::string_view relativePath) const;

    // A string of each record, for the indexes.
    template <std::string_view ManifestEntry::*field>
    struct EntryText {
        const ManifestEntries* entries;
        std::string_view operator()(uint32_t i) const { return (*entries)[i].*field; }
    };

    // Records and their strings lie flat: no allocation per record.
    StringArena strings_;
    std::vector<std::unique_ptr<StringArena>> keptStrings_;
    std::vector<std::string_view> domainNames_;
    FlatStringIndex<ViewAt> domains_;  // name -> its place in domainNames_
    // The records of each domain as a list in manifest order, without an allocation per domain:
    // its first and last record, in domainNames_ order, and per record the next of its domain.
    struct DomainEnds {
        uint32_t first;
        uint32_t last;
    };
    std::vector<DomainEnds> domainEnds_;
    std::vector<uint32_t, LargeAllocator<uint32_t>> nextOfDomain_;
    ManifestEntries entries_;
    // Built on the first lookup by path: reading a manifest needs neither.
    mutable std::once_flag pathsIndexed_;
    mutable FlatStringIndex<EntryText<&ManifestEntry::relativePath>> paths_;  // -> last record
    // record -> the one before it with the same path
    mutable std::vector<uint32_t, LargeAllocator<uint32_t>> earlierOfPath_;
    FlatStringIndex<EntryText<&ManifestEntry::fileKey>> entryOfKey_;
    std::vector<uint32_t> keys_[static_cast<size_t>(DeviceFile::kCount)];  // record numbers
    std::vector<uint32_t> sidecarRecords_;  // records whose path ends in "-wal"

    FilePresence presence_;
    struct FreeSizes {
        void operator()(std::atomic<int64_t>* sizes) const { std::free(sizes); }
    };
    // Per record: 0 not yet asked, -1 no file, else the file's size + 1. Zeroed pages that the
    // system hands out untouched: a record never used costs no write.
    std::unique_ptr<std::atomic<int64_t>[], FreeSizes> sizes_;
    mutable std::once_flag sidecarsPaired_;
    mutable std::unordered_map<std::string_view, uint32_t> sidecars_;  // database key -> record
};

// Where a hashed file lies: flat in the backup folder for Manifest.mbdb, in a subfolder named
// after the key's first two characters for Manifest.db.
std::string HashedFilePath(const std::string& backupPath, std::string_view fileKey,
                           int manifestType);

#endif
