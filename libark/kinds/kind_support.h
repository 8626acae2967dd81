#ifndef LIBARK_KINDS_KIND_SUPPORT_H
#define LIBARK_KINDS_KIND_SUPPORT_H

// What every kind reader does the same way: find its database files through the manifest,
// open them read-only, run statements row by row, resolve backed-up media files and build
// result dictionaries.

#include <plist/plist.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libark.h"
#include "manifest_db.h"
#include "mbdb.h"
#include "sqlite_db.h"

// The device's manifest reader of the matching type, or null (not analysed, other type, dead).
Mbdb* MbdbOf(const BackupDevice* device);
ManifestDb* ManifestDbOf(const BackupDevice* device);

using MbdbKeys = std::vector<std::string>& (Mbdb::*)();
using ManifestDbKeys = std::vector<std::string>& (ManifestDb::*)();

// Absolute paths of the files of one key list, in key order: flat for Manifest.mbdb backups,
// in two-character subfolders for Manifest.db backups. A null accessor means the kind reads no
// such list for that manifest type; any other manifest type yields nothing.
std::vector<std::string> KeyFilePaths(const BackupDevice* device, MbdbKeys mbdbKeys,
                                      ManifestDbKeys dbKeys);

// Opens path read-only and runs each statement until one prepares and runs to its end; rows go
// to onRow (return false to stop early). Rows of a statement that failed part-way stay
// delivered. True when some statement succeeded.
bool QueryDatabase(const std::string& path, std::initializer_list<const char*> statements,
                   const std::function<bool(const SqliteRow&)>& onRow);

// A backed-up file found through the manifest.
struct BackedUpFile {
    std::string path;   // absolute; empty when not found
    uint64_t size = 0;
};

// The backed-up file of a manifest record's file key.
BackedUpFile FileOfKey(const BackupDevice* device, const std::string& key);

// The file the manifest records exactly under relativePath (the last such record).
BackedUpFile FindFileByPath(const BackupDevice* device, const std::string& relativePath);

// Calls visit with the file of every manifest record whose relative path contains fragment, in
// manifest order, until visit returns false.
void ForEachFileContaining(const BackupDevice* device, const std::string& fragment,
                           const std::function<bool(const BackedUpFile&)>& visit);

// Where a store lies: a manifest domain and a relative path (or folder).
struct StorePlace {
    const char* domain;
    const char* path;
};

// Calls visit with the relative path and file of every manifest record that accept takes by its
// domain and relative path, in manifest order, until visit returns false. For stores whose
// names vary (a UUID, a profile folder) or that moved between domains.
void ForEachManifestFile(
    const BackupDevice* device,
    const std::function<bool(const std::string& domain, const std::string& relativePath)>& accept,
    const std::function<bool(const std::string& relativePath, const BackedUpFile& file)>& visit);

// The folder part of a relative path ("" when it has none).
std::string FolderOf(const std::string& relativePath);

// Builds one result dictionary, keys in insertion order.
class PlistDictBuilder {
public:
    PlistDictBuilder() : dict_(plist_new_dict()) {}
    ~PlistDictBuilder() { plist_free(dict_); }
    PlistDictBuilder(const PlistDictBuilder&) = delete;
    PlistDictBuilder& operator=(const PlistDictBuilder&) = delete;

    PlistDictBuilder& String(const char* key, const std::string& value);
    PlistDictBuilder& UInt(const char* key, uint64_t value);
    PlistDictBuilder& Node(const char* key, plist_t node);  // takes node

    // Appends the dictionary to array and starts a fresh one.
    void AppendTo(plist_t array);

private:
    plist_t dict_;
};

// Appends the dictionary of one picture or message attachment: both kinds answer with the same
// keys, which the program's picture grid reads.
void AppendMediaItem(PlistDictBuilder& dict, plist_t array, const std::string& fileName,
                     const std::string& path, uint64_t size, int32_t type,
                     const std::string& queryPath);

// Text of a column with "" for null.
std::string ColumnText(const SqliteRow& row, int column);
// Integer value of a column clamped to 32 bits: an out-of-range value saturates, never wraps.
int32_t ColumnInt32(const SqliteRow& row, int column);
// Takes a malloc'd date or duration text and returns it as a string ("" for null).
std::string TakeText(char* text);

#endif
