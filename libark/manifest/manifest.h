#ifndef LIBARK_MANIFEST_MANIFEST_H
#define LIBARK_MANIFEST_MANIFEST_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// One kept record of a manifest; the strings belong to the reader's record.
struct ManifestEntry {
    const std::string* domain;
    const std::string* relativePath;
    const std::string* fileKey;
};

// What both manifest readers (Manifest.mbdb and Manifest.db) offer the kind readers: every kept
// record in manifest order, the last record of each relative path, the file keys of the device
// databases and the write-ahead-log sidecars recorded beside them. A file key is kept once: a
// manifest that names it again adds nothing.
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

    const std::vector<ManifestEntry>& Entries() const { return entries_; }
    // The last record under relativePath, or null.
    const ManifestEntry* EntryOfPath(const std::string& relativePath) const;
    size_t PathCount() const { return paths_.size(); }
    // The record of a file key, or null.
    const ManifestEntry* EntryOfKey(std::string_view fileKey) const;
    // File keys of the records of one device database, in manifest order.
    const std::vector<std::string>& KeysOf(DeviceFile file) const {
        return keys_[static_cast<size_t>(file)];
    }
    // The record of the "-wal" file kept beside the database of fileKey (same domain), or null.
    const ManifestEntry* SidecarOf(std::string_view fileKey) const;

    // Where a file key's file lies in this backup.
    std::string FilePathOfKey(const std::string& fileKey) const;

    // Reading stops soon once *flag is set; the flag must outlive the reading.
    void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }
    // Why the manifest could not be read completely ("Manifest.db could not be read: file is
    // damaged"), or "".
    const std::string& Problem() const { return problem_; }

protected:
    explicit Manifest(ManifestType type) : type_(type) {}

    void SetBackupPath(const std::string& path) { backupPath_ = path; }
    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }
    const std::atomic<bool>* CancelFlag() const { return cancel_; }
    void SetProblem(const std::string& problem) { problem_ = problem; }
    // Files a record whose strings stay where they are until the reader is destroyed. False when
    // its file key was filed before; the caller then drops the record.
    bool AddEntry(const std::string& domain, const std::string& relativePath,
                  const std::string& fileKey);
    // Pairs databases with their sidecars once every record is filed.
    void FinishEntries();

private:
    ManifestType type_;
    std::string backupPath_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::string problem_;
    std::vector<ManifestEntry> entries_;
    std::unordered_map<std::string_view, size_t> paths_;
    std::unordered_map<std::string_view, size_t> entryOfKey_;
    std::unordered_map<std::string_view, size_t> sidecars_;  // database key -> sidecar entry
    std::vector<std::string> keys_[static_cast<size_t>(DeviceFile::kCount)];
};

// Where a hashed file lies: flat in the backup folder for Manifest.mbdb, in a subfolder named
// after the key's first two characters for Manifest.db.
std::string HashedFilePath(const std::string& backupPath, const std::string& fileKey,
                           int manifestType);

#endif
