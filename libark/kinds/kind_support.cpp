#include "kind_support.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "date_text.h"
#include "encrypted_backup.h"
#include "read_context.h"
#include "read_problem.h"
#include "string_util.h"
#include "vo_tool.h"

BackedUpFile FileOfKey(const BackupDevice* device, std::string_view key) {
    BackedUpFile file;
    // Media of an encrypted backup is decrypted only when the program opens it.
    if (EncryptedBackup* encrypted = EncryptedBackup::Of(device)) {
        const std::string keyText(key);
        file.path = encrypted->PlainPathOf(keyText);
        file.size = encrypted->PlainSizeOf(keyText);
        return file;
    }
    file.path = HashedFilePath(device->backupPath, key, device->manifestType);
    file.size = VOGetFileSize(file.path.c_str());
    return file;
}

BackedUpFile FileOfEntry(const BackupDevice* device, const ManifestEntry& entry) {
    const Manifest* manifest = ManifestOf(device);
    const int64_t size = manifest != nullptr ? manifest->FileSizeOf(entry) : -1;
    if (size < 0) return BackedUpFile();
    if (EncryptedBackup::Of(device) != nullptr) return FileOfKey(device, entry.fileKey);
    BackedUpFile file;
    file.path = HashedFilePath(device->backupPath, entry.fileKey, device->manifestType);
    file.size = static_cast<uint64_t>(size);
    return file;
}

const Manifest* ManifestOf(const BackupDevice* device) {
    if (device == nullptr || device->manifest == nullptr) return nullptr;
    if (device->manifestType != kManifestMbdb && device->manifestType != kManifestDb) {
        return nullptr;
    }
    VoBase* base = static_cast<VoBase*>(device->manifest);
    if (!VoCheckAlive(base)) return nullptr;
    return static_cast<const Manifest*>(base);
}

bool UsesManifestDb(const BackupDevice* device) {
    const Manifest* manifest = ManifestOf(device);
    return manifest != nullptr && manifest->Type() == kManifestDb;
}

std::vector<std::string> KeyFilePaths(const BackupDevice* device, DeviceFile file) {
    std::vector<std::string> paths;
    const Manifest* manifest = ManifestOf(device);
    if (manifest == nullptr) return paths;
    const std::vector<std::string>& keys = manifest->KeysOf(file);
    paths.reserve(keys.size());
    // A kind's databases are decrypted when the kind loads.
    if (EncryptedBackup* encrypted = EncryptedBackup::Of(device)) {
        for (const std::string& key : keys) {
            if (encrypted->Materialize(key)) paths.push_back(encrypted->PlainPathOf(key));
        }
        return paths;
    }
    for (const std::string& key : keys) {
        paths.push_back(HashedFilePath(device->backupPath, key, device->manifestType));
    }
    return paths;
}

bool DatabaseOpening::Open(SqliteDb* db) const {
    db->SetCancelFlag(cancel);
    return privateCopy ? db->OpenPrivateCopy(path) : db->OpenReadOnly(path);
}

bool ResolveDeviceDatabase(const std::string& path, DatabaseOpening* opening) {
    ReadContext* context = ReadContext::Current();
    if (context == nullptr) {
        *opening = DatabaseOpening{path, false, nullptr};
        return true;
    }
    opening->path = context->DatabasePathFor(path, &opening->privateCopy);
    opening->cancel = context->CancelFlag();
    if (opening->path.empty()) NoteReadProblem(path, readproblem::kDamaged);
    return !opening->path.empty();
}

bool OpenDeviceDatabase(const std::string& path, SqliteDb* db) {
    DatabaseOpening opening;
    return ResolveDeviceDatabase(path, &opening) && opening.Open(db);
}

std::string StatementFor(const std::string& path,
                         const std::function<std::string(SqliteDb&)>& build) {
    SqliteDb db;
    return OpenDeviceDatabase(path, &db) ? build(db) : std::string();
}

namespace {

void NoteDatabaseProblem(const std::string& path, int code) {
    if (const char* problem = DatabaseProblem(path, code)) NoteReadProblem(path, problem);
}

bool RunStatements(const std::string& path, const QueryStatement* first, size_t count) {
    SqliteDb db;
    if (!OpenDeviceDatabase(path, &db)) {
        NoteDatabaseProblem(path, db.LastError());
        return false;
    }
    int problemCode = SQLITE_OK;
    for (const QueryStatement* statement = first; statement != first + count; ++statement) {
        bool delivered = false;
        const bool read = db.ForEachRow(statement->sql, [&](const SqliteRow& row) {
            delivered = true;
            return !ReadCancelled() && statement->onRow(row);
        });
        if (read && ReadCancelled()) NoteReadProblem(path, readproblem::kStopped);
        if (read) return true;
        // An older statement failing on a missing table says nothing; a damaged file or a
        // refused view met by a newer one does.
        if (DatabaseProblem(path, db.LastError()) != nullptr) problemCode = db.LastError();
        if (delivered) break;
    }
    NoteDatabaseProblem(path, problemCode);
    return false;
}

const ManifestEntry* EntryOfPath(const BackupDevice* device, const std::string& relativePath) {
    const Manifest* manifest = ManifestOf(device);
    return manifest != nullptr ? manifest->EntryOfPath(relativePath) : nullptr;
}

}  // namespace

bool QueryDatabase(const std::string& path, std::initializer_list<QueryStatement> statements) {
    return RunStatements(path, statements.begin(), statements.size());
}

bool QueryDatabase(const std::string& path, std::initializer_list<const char*> statements,
                   const RowHandler& onRow) {
    std::vector<QueryStatement> list;
    list.reserve(statements.size());
    for (const char* sql : statements) list.push_back(QueryStatement{sql, onRow});
    return RunStatements(path, list.data(), list.size());
}

void PreparePathLookups(const BackupDevice* device) {
    if (const Manifest* manifest = ManifestOf(device)) manifest->IndexPaths();
}

BackedUpFile FindFileByPath(const BackupDevice* device, const std::string& relativePath) {
    const ManifestEntry* entry = EntryOfPath(device, relativePath);
    if (entry == nullptr) return BackedUpFile();
    return FileOfEntry(device, *entry);
}

void ForEachFileContaining(const BackupDevice* device, const std::string& fragment,
                           const std::function<bool(const BackedUpFile&)>& visit) {
    const Manifest* manifest = ManifestOf(device);
    if (manifest == nullptr) return;
    for (const ManifestEntry& entry : manifest->Entries()) {
        if (entry.relativePath.find(fragment) == std::string_view::npos) continue;
        const BackedUpFile file = FileOfEntry(device, entry);
        if (!file.path.empty() && !visit(file)) return;
    }
}

BackedUpFile FindFileAt(const BackupDevice* device, const StorePlace& place) {
    const ManifestEntry* entry = EntryOfPath(device, place.path);
    if (entry == nullptr || entry->domain != place.domain) return BackedUpFile();
    return FileOfEntry(device, *entry);
}

std::string FolderOf(const std::string& relativePath) {
    const size_t slash = relativePath.rfind('/');
    return slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
}

plist_t NewStringNode(const std::string& value) { return NewStringNode(value.c_str()); }

plist_t NewStringNode(const char* value) {
    if (IsValidUtf8(value)) return plist_new_string(value);
    return plist_new_string(ValidUtf8(value).c_str());
}

plist_t CopyNodeRepaired(plist_t node) {
    if (plist_get_node_type(node) != PLIST_STRING) return plist_copy(node);
    char* text = nullptr;
    plist_get_string_val(node, &text);
    plist_t copy = NewStringNode(text != nullptr ? text : "");
    std::free(text);
    return copy;
}

PlistDictBuilder& PlistDictBuilder::String(const char* key, const std::string& value) {
    return Node(key, NewStringNode(value));
}

PlistDictBuilder& PlistDictBuilder::String(const char* key, const char* value) {
    return Node(key, NewStringNode(value));
}

PlistDictBuilder& PlistDictBuilder::UInt(const char* key, uint64_t value) {
    return Node(key, plist_new_uint(value));
}

PlistDictBuilder& PlistDictBuilder::Node(const char* key, plist_t node) {
    plist_dict_set_item(dict_, key, node);
    return *this;
}

void PlistDictBuilder::AppendTo(plist_t array) {
    plist_array_append_item(array, dict_);
    dict_ = plist_new_dict();
}

plist_t PlistDictBuilder::Take() {
    plist_t dict = dict_;
    dict_ = nullptr;
    return dict;
}

void AppendMediaItem(PlistDictBuilder& dict, plist_t array, const std::string& fileName,
                     const std::string& path, uint64_t size, int32_t type,
                     const std::string& queryPath,
                     const std::function<void(PlistDictBuilder&)>& more) {
    FillMediaItem(dict, fileName, path, size, type, queryPath, more);
    dict.AppendTo(array);
}

void FillMediaItem(PlistDictBuilder& dict, const std::string& fileName, const std::string& path,
                   uint64_t size, int32_t type, const std::string& queryPath,
                   const std::function<void(PlistDictBuilder&)>& more) {
    dict.String("file_name", fileName)
        .String("path", path)
        .UInt("size", size)
        .UInt("type", static_cast<uint64_t>(type))
        .String("query_path", queryPath);
    if (more) more(dict);
}

std::string DateColumn(const SqliteRow& row, int column, MissingDate missing) {
    if (row.IsNull(column)) {
        return missing == MissingDate::kNow ? TakeText(GetCurrentDate()) : std::string();
    }
    // Only a text can be empty; a number is not formatted as text to find out.
    if (missing == MissingDate::kEmpty && !row.IsNumber(column) && *row.Text(column) == '\0') {
        return std::string();
    }
    return DateText2001(ColumnInt32(row, column));
}

std::string ColumnText(const SqliteRow& row, int column) {
    const char* text = row.Text(column);
    return text != nullptr ? text : "";
}

int32_t ColumnInt32(const SqliteRow& row, int column) {
    return static_cast<int32_t>(std::clamp<int64_t>(row.Int64(column), INT32_MIN, INT32_MAX));
}

std::string TakeText(char* text) {
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}
