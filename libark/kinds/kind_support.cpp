#include "kind_support.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "encrypted_backup.h"
#include "manifest_index.h"
#include "vo_tool.h"

namespace {

constexpr int kMbdbType = 0;
constexpr int kManifestDbType = 1;

template <typename Reader>
Reader* ReaderOf(const BackupDevice* device, int type) {
    if (device == nullptr || device->manifestType != type || device->manifest == nullptr) {
        return nullptr;
    }
    VoBase* base = static_cast<VoBase*>(device->manifest);
    if (!VoCheckAlive(base)) return nullptr;
    return static_cast<Reader*>(base);
}

// Both readers hold records with a relative path and a file key under different names.
const std::string& RelativePathOf(const Mbdb::MBFileRecord* record) { return record->path; }
const std::string& RelativePathOf(const ManifestDb::DBFileRecord* record) {
    return record->relativePath;
}

template <typename Reader>
BackedUpFile FindIn(Reader* reader, const BackupDevice* device, const std::string& relativePath) {
    const auto& paths = reader->GetQueryPathKeyMap();
    const auto found = paths.find(relativePath);
    if (found == paths.end() || !VoCheckAlive(found->second)) return BackedUpFile();
    return FileOfKey(device, found->second->fileID);
}

template <typename Reader>
void WalkContaining(Reader* reader, const BackupDevice* device, const std::string& fragment,
                    const std::function<bool(const BackedUpFile&)>& visit) {
    for (const auto* record : reader->GetContentList()) {
        if (!VoCheckAlive(record)) continue;
        if (RelativePathOf(record).find(fragment) == std::string::npos) continue;
        if (!visit(FileOfKey(device, record->fileID))) return;
    }
}

}  // namespace

BackedUpFile FileOfKey(const BackupDevice* device, const std::string& key) {
    BackedUpFile file;
    // Media of an encrypted backup is decrypted only when the program opens it.
    if (EncryptedBackup* encrypted = EncryptedBackup::Of(device)) {
        file.path = encrypted->PlainPathOf(key);
        file.size = encrypted->PlainSizeOf(key);
        return file;
    }
    file.path = HashedFilePath(device->backupPath, key, device->manifestType);
    file.size = VOGetFileSize(file.path.c_str());
    return file;
}

Mbdb* MbdbOf(const BackupDevice* device) { return ReaderOf<Mbdb>(device, kMbdbType); }

ManifestDb* ManifestDbOf(const BackupDevice* device) {
    return ReaderOf<ManifestDb>(device, kManifestDbType);
}

std::vector<std::string> KeyFilePaths(const BackupDevice* device, MbdbKeys mbdbKeys,
                                      ManifestDbKeys dbKeys) {
    std::vector<std::string> keys;
    if (Mbdb* mbdb = MbdbOf(device); mbdb != nullptr && mbdbKeys != nullptr) {
        keys = (mbdb->*mbdbKeys)();
    } else if (ManifestDb* db = ManifestDbOf(device); db != nullptr && dbKeys != nullptr) {
        keys = (db->*dbKeys)();
    }
    std::vector<std::string> paths;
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

bool QueryDatabase(const std::string& path, std::initializer_list<const char*> statements,
                   const std::function<bool(const SqliteRow&)>& onRow) {
    SqliteDb db;
    if (!db.OpenReadOnly(path)) return false;
    for (const char* sql : statements) {
        if (db.ForEachRow(sql, onRow)) return true;
    }
    return false;
}

BackedUpFile FindFileByPath(const BackupDevice* device, const std::string& relativePath) {
    if (Mbdb* mbdb = MbdbOf(device)) return FindIn(mbdb, device, relativePath);
    if (ManifestDb* db = ManifestDbOf(device)) return FindIn(db, device, relativePath);
    return BackedUpFile();
}

void ForEachFileContaining(const BackupDevice* device, const std::string& fragment,
                           const std::function<bool(const BackedUpFile&)>& visit) {
    if (Mbdb* mbdb = MbdbOf(device)) {
        WalkContaining(mbdb, device, fragment, visit);
    } else if (ManifestDb* db = ManifestDbOf(device)) {
        WalkContaining(db, device, fragment, visit);
    }
}

PlistDictBuilder& PlistDictBuilder::String(const char* key, const std::string& value) {
    return Node(key, plist_new_string(value.c_str()));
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

void AppendMediaItem(PlistDictBuilder& dict, plist_t array, const std::string& fileName,
                     const std::string& path, uint64_t size, int32_t type,
                     const std::string& queryPath) {
    dict.String("file_name", fileName)
        .String("path", path)
        .UInt("size", size)
        .UInt("type", static_cast<uint64_t>(type))
        .String("query_path", queryPath)
        .AppendTo(array);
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
