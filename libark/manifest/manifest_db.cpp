#include "manifest_db.h"

#include "backup_file_set.h"
#include "row_value.h"
#include "sqlite_db.h"

namespace {

const char* const kKeyPaths[ManifestDb::kKeyListCount] = {
    devicepath::kCalendar,        devicepath::kCallHistory,     devicepath::kCallHistoryStore,
    devicepath::kAddressBook,     devicepath::kNotes,           devicepath::kNoteStore,
    devicepath::kPhotos,          devicepath::kRecordings,      devicepath::kSafariHistoryPlist,
    devicepath::kSafariHistoryDb, devicepath::kSafariBookmarks, devicepath::kSms,
};

constexpr char kFilesQuery[] = "select fileID,domain,relativePath,flags from Files";

}  // namespace

ManifestDb::ManifestDb() : index_(kKeyPaths) {}

bool ManifestDb::IsSafeFileKey(const char* key) {
    if (key == nullptr || *key == '\0') return false;
    for (const char* p = key; *p != '\0'; ++p) {
        const char c = *p;
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

void ManifestDb::AddRow(BackupFileSet& files, const char* fileID, const char* domain,
                        const char* relativePath, const char* flags) {
    if (!IsSafeFileKey(fileID)) return;
    const std::string key = fileID;
    if (!files.Contains(key.substr(0, 2), key)) return;
    DBFileRecord* record = new DBFileRecord;
    record->fileID = key;
    record->domain = GetEmptyStringIsNull(domain);
    record->relativePath = GetEmptyStringIsNull(relativePath);
    record->flags = GetZeroIntIsNull(flags);
    index_.Add(record, record->relativePath, record->fileID);
}

bool ManifestDb::ReadDb(const char* backupPath, const char* manifestFile) {
    backupPath_ = backupPath != nullptr ? backupPath : "";
    SqliteDb db;
    if (!db.OpenReadOnly(manifestFile != nullptr ? manifestFile : backupPath_ + "Manifest.db")) {
        return false;
    }
    BackupFileSet files(backupPath_);
    return db.ForEachRow(kFilesQuery, [this, &files](const SqliteRow& row) {
        AddRow(files, row.Text(0), row.Text(1), row.Text(2), row.Text(3));
        return true;
    });
}
