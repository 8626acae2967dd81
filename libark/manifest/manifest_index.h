#ifndef LIBARK_MANIFEST_MANIFEST_INDEX_H
#define LIBARK_MANIFEST_MANIFEST_INDEX_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// What both manifest readers offer the extractors: every kept record in manifest order, the last
// record seen for each relative path, and the file keys of the databases the extractors open.
// The index owns its records.
template <typename Record, size_t KeyListCount>
class ManifestIndex {
public:
    using RecordList = std::vector<Record*>;
    using PathMap = std::map<std::string, Record*>;
    using KeyPaths = const char* const (&)[KeyListCount];

    explicit ManifestIndex(KeyPaths keyPaths) : keyPaths_(keyPaths) {}
    ~ManifestIndex() {
        for (Record* record : records_) delete record;
    }
    ManifestIndex(const ManifestIndex&) = delete;
    ManifestIndex& operator=(const ManifestIndex&) = delete;

    // Takes ownership of record, filed under its relative path and file key.
    void Add(Record* record, const std::string& relativePath, const std::string& fileKey) {
        records_.push_back(record);
        pathMap_[relativePath] = record;
        for (size_t i = 0; i < KeyListCount; ++i) {
            if (relativePath == keyPaths_[i]) keys_[i].push_back(fileKey);
        }
    }

    RecordList& Records() { return records_; }
    PathMap& Paths() { return pathMap_; }
    std::vector<std::string>& Keys(size_t list) { return keys_[list]; }

private:
    KeyPaths keyPaths_;
    RecordList records_;
    PathMap pathMap_;
    std::vector<std::string> keys_[KeyListCount];
};

// Relative paths of the device databases the kind readers open, the same in both manifests.
namespace devicepath {
constexpr char kCalendar[] = "Library/Calendar/Calendar.sqlitedb";
constexpr char kCallHistory[] = "Library/CallHistory/call_history.db";
constexpr char kCallHistoryStore[] = "Library/CallHistoryDB/CallHistory.storedata";
constexpr char kAddressBook[] = "Library/AddressBook/AddressBook.sqlitedb";
constexpr char kNotes[] = "Library/Notes/notes.sqlite";
constexpr char kNoteStore[] = "NoteStore.sqlite";
constexpr char kPhotos[] = "Media/PhotoData/Photos.sqlite";
constexpr char kRecordings[] = "Media/Recordings/Recordings.db";
constexpr char kSafariHistoryPlist[] = "Library/Safari/History.plist";
constexpr char kSafariHistoryDb[] = "Library/Safari/History.db";
constexpr char kSafariBookmarks[] = "Library/Safari/Bookmarks.db";
constexpr char kSms[] = "Library/SMS/sms.db";
}  // namespace devicepath

// Where a hashed file lies: flat in the backup folder for Manifest.mbdb (type 0), in a subfolder
// named after the key's first two characters for Manifest.db (type 1).
std::string HashedFilePath(const std::string& backupPath, const std::string& fileKey,
                           int manifestType);

#endif
