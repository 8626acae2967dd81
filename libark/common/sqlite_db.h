#ifndef LIBARK_COMMON_SQLITE_DB_H
#define LIBARK_COMMON_SQLITE_DB_H

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

// One row of a running statement; values are valid until the next step.
class SqliteRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement) : statement_(statement) {}

    int ColumnCount() const { return sqlite3_column_count(statement_); }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    // Text of the column, null for SQL NULL (numbers come back in their text form).
    const char* Text(int column) const;
    int64_t Int64(int column) const { return sqlite3_column_int64(statement_, column); }
    double Double(int column) const { return sqlite3_column_double(statement_, column); }
    const unsigned char* Blob(int column, int* size) const;

private:
    sqlite3_stmt* statement_;
};

// A device database opened strictly read-only: SQLite creates no journal, -wal or -shm file
// beside it and takes no lock, so the backup folder is never changed.
class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb() { Close(); }
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    bool OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    sqlite3* Handle() const { return handle_; }

    // Runs sql and calls onRow for each row until it returns false. True when the statement
    // prepared and ran to its end (or was stopped by onRow).
    bool ForEachRow(const char* sql, const std::function<bool(const SqliteRow&)>& onRow) const;

private:
    sqlite3* handle_ = nullptr;
};

// "file:" URI of a path, percent-encoded, with immutable=1.
std::string ReadOnlyDatabaseUri(const std::string& path);

#endif
