#ifndef LIBARK_MANIFEST_MANIFEST_DB_H
#define LIBARK_MANIFEST_MANIFEST_DB_H

#include <cstdint>
#include <string>
#include <vector>

#include "backup_file_set.h"
#include "manifest_index.h"
#include "vo_base.h"

// Reader of the SQLite manifest "Manifest.db". Backed-up files lie in a subfolder named after
// the first two characters of their file key.
class ManifestDb : public VoBase {
public:
    class DBFileRecord : public VoBase {
    public:
        std::string fileID;
        std::string relativePath;
        std::string domain;
        int32_t flags = 0;
    };

    enum KeyList {
        kCalendarKeys,
        kCallHistoryDbKeys,
        kCallHistoryStoreDbKeys,
        kContactKeys,
        kNoteKeys,
        kNoteStoreKeys,
        kPhotoKeys,
        kRecordingKeys,
        kSafariHistoryPlistKeys,
        kSafariHistoryDbKeys,
        kSafariBookmarkKeys,
        kSmsKeys,
        kKeyListCount
    };
    using Index = ManifestIndex<DBFileRecord, kKeyListCount>;

    ManifestDb();

    // Reads backupPath + "Manifest.db", or manifestFile when given (the decrypted copy of an
    // encrypted backup). True when the query ran to its end.
    bool ReadDb(const char* backupPath, const char* manifestFile = nullptr);

    Index::RecordList& GetContentList() { return index_.Records(); }
    Index::PathMap& GetQueryPathKeyMap() { return index_.Paths(); }

    std::vector<std::string>& GetCalendarKey() { return index_.Keys(kCalendarKeys); }
    std::vector<std::string>& GetCallHistoryDbKey() { return index_.Keys(kCallHistoryDbKeys); }
    std::vector<std::string>& GetCallHistoryStoreDbKey() {
        return index_.Keys(kCallHistoryStoreDbKeys);
    }
    std::vector<std::string>& GetContactKey() { return index_.Keys(kContactKeys); }
    std::vector<std::string>& GetNoteKey() { return index_.Keys(kNoteKeys); }
    std::vector<std::string>& GetNoteStoreKey() { return index_.Keys(kNoteStoreKeys); }
    std::vector<std::string>& GetPhotoKey() { return index_.Keys(kPhotoKeys); }
    std::vector<std::string>& GetRecordingKey() { return index_.Keys(kRecordingKeys); }
    std::vector<std::string>& GetSafariHistoryPlistKey() {
        return index_.Keys(kSafariHistoryPlistKeys);
    }
    std::vector<std::string>& GetSafariHistoryDbKey() { return index_.Keys(kSafariHistoryDbKeys); }
    std::vector<std::string>& GetSafariBookmarkKey() { return index_.Keys(kSafariBookmarkKeys); }
    std::vector<std::string>& GetSmsKey() { return index_.Keys(kSmsKeys); }

    // A file key becomes a path, so only a non-empty run of ASCII letters and digits is taken.
    static bool IsSafeFileKey(const char* key);

private:
    void AddRow(BackupFileSet& files, const char* fileID, const char* domain,
                const char* relativePath, const char* flags);

    std::string backupPath_;
    Index index_;
};

#endif
