#ifndef LIBARK_KINDS_KIND_SUPPORT_H
#define LIBARK_KINDS_KIND_SUPPORT_H

// What every kind reader does the same way: find its database files through the manifest,
// open them read-only, run statements row by row, resolve backed-up media files and build
// result dictionaries.

#include <plist/plist.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "libark.h"
#include "manifest.h"
#include "sqlite_db.h"

// The device's manifest reader, or null (not analysed, unknown type, dead).
const Manifest* ManifestOf(const BackupDevice* device);
// True when the device's manifest is the SQLite Manifest.db.
bool UsesManifestDb(const BackupDevice* device);

// Absolute paths of the files of one device database, in manifest order: flat for
// Manifest.mbdb backups, in two-character subfolders for Manifest.db backups. Nothing before
// analysis.
std::vector<std::string> KeyFilePaths(const BackupDevice* device, DeviceFile file);

// Opens a device database the way the running read wants it: with its "-wal" sidecar from a
// private copy, and stopped by the device's cancel flag. For readers that look at a store's
// columns before choosing their statements.
bool OpenDeviceDatabase(const std::string& path, SqliteDb* db);

// How another thread of the running read opens a device database as OpenDeviceDatabase would:
// worked out on the reading thread, which alone knows the read's copies and cancel flag.
struct DatabaseOpening {
    std::string path;  // the file to open: the database or its private copy
    bool privateCopy = false;
    const std::atomic<bool>* cancel = nullptr;

    bool Open(SqliteDb* db) const;
};
// False, with the problem noted, when the database cannot be had.
bool ResolveDeviceDatabase(const std::string& path, DatabaseOpening* opening);

// The statement build writes for the store at path after looking at its tables and columns;
// "" when the store does not open.
std::string StatementFor(const std::string& path,
                         const std::function<std::string(SqliteDb& db)>& build);

using RowHandler = std::function<bool(const SqliteRow&)>;

// One statement of a query and where its rows go (return false to stop early).
struct QueryStatement {
    const char* sql;
    RowHandler onRow;
};

// Opens path read-only and runs the statements newest first: a device database changes its
// layout between releases, and the next (older) statement is tried only when the one before it
// failed before its first row. Rows of a statement that failed part-way stay delivered and end
// the query, so no row is read twice. True when a statement ran to its end.
bool QueryDatabase(const std::string& path, std::initializer_list<QueryStatement> statements);
// The same with one row handler for every statement.
bool QueryDatabase(const std::string& path, std::initializer_list<const char*> statements,
                   const RowHandler& onRow);

// A backed-up file found through the manifest.
struct BackedUpFile {
    std::string path;  // absolute; empty when not found
    uint64_t size = 0;
};

// The backed-up file of a manifest record's file key.
BackedUpFile FileOfKey(const BackupDevice* device, std::string_view key);
// The backed-up file of a record of the device's manifest; not found when the backup does not
// hold it. Its size comes from the look that decided so.
BackedUpFile FileOfEntry(const BackupDevice* device, const ManifestEntry& entry);

// Makes FindFileByPath ready now, e.g. beside the read of a store whose rows it will resolve;
// touches only the manifest, so any thread may call it.
void PreparePathLookups(const BackupDevice* device);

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

// The file the manifest records under place's relative path in place's domain (the last record
// of that path); not found when the last record of the path is in another domain. No walk over
// the manifest.
BackedUpFile FindFileAt(const BackupDevice* device, const StorePlace& place);

// The folder part of a relative path ("" when it has none).
std::string FolderOf(const std::string& relativePath);

// A string node of value; bytes that are not UTF-8 show as U+FFFD instead of emptying it.
plist_t NewStringNode(const std::string& value);
plist_t NewStringNode(const char* value);
// A copy of a node read from a backup's list, a string repaired as NewStringNode does.
plist_t CopyNodeRepaired(plist_t node);

// Builds one result dictionary, keys in insertion order. Strings go through NewStringNode.
class PlistDictBuilder {
public:
    PlistDictBuilder() : dict_(plist_new_dict()) {}
    ~PlistDictBuilder() { plist_free(dict_); }
    PlistDictBuilder(const PlistDictBuilder&) = delete;
    PlistDictBuilder& operator=(const PlistDictBuilder&) = delete;

    PlistDictBuilder& String(const char* key, const std::string& value);
    PlistDictBuilder& String(const char* key, const char* value);
    PlistDictBuilder& UInt(const char* key, uint64_t value);
    PlistDictBuilder& Node(const char* key, plist_t node);  // takes node

    // Appends the dictionary to array and starts a fresh one.
    void AppendTo(plist_t array);
    // Hands the dictionary over; the builder holds nothing after it.
    plist_t Take();

private:
    plist_t dict_;
};

// Appends the dictionary of one picture or message attachment: both kinds answer with the same
// keys, which the program's picture grid reads; more, when given, adds a kind's own keys after
// them.
void AppendMediaItem(PlistDictBuilder& dict, plist_t array, const std::string& fileName,
                     const std::string& path, uint64_t size, int32_t type,
                     const std::string& queryPath,
                     const std::function<void(PlistDictBuilder&)>& more = nullptr);
// The same keys put into dict, which the caller hands on.
void FillMediaItem(PlistDictBuilder& dict, const std::string& fileName, const std::string& path,
                   uint64_t size, int32_t type, const std::string& queryPath,
                   const std::function<void(PlistDictBuilder&)>& more = nullptr);

// What a date column without a value shows.
enum class MissingDate { kNow, kEmpty };

// A column of seconds since 2001 as date text; 32 bits, a REAL column's fraction dropped. A
// NULL column shows the time of reading (kNow) or "" (kEmpty, which also takes an empty text
// as missing).
std::string DateColumn(const SqliteRow& row, int column, MissingDate missing);

// Text of a column with "" for null.
std::string ColumnText(const SqliteRow& row, int column);
// Integer value of a column clamped to 32 bits: an out-of-range value saturates, never wraps.
int32_t ColumnInt32(const SqliteRow& row, int column);
// Takes a malloc'd date or duration text and returns it as a string ("" for null).
std::string TakeText(char* text);

#endif
