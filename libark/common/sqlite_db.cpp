#include "sqlite_db.h"

#include <cstdio>

namespace {

bool IsUnreservedUriChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
}

// Owns a prepared statement so that every path finalizes it.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

const char* SqliteRow::Text(int column) const {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

const unsigned char* SqliteRow::Blob(int column, int* size) const {
    const void* data = sqlite3_column_blob(statement_, column);
    *size = sqlite3_column_bytes(statement_, column);
    return static_cast<const unsigned char*>(data);
}

std::string ReadOnlyDatabaseUri(const std::string& path) {
    std::string uri = "file:";
    char escaped[4];
    for (unsigned char c : path) {
        if (IsUnreservedUriChar(c)) {
            uri += static_cast<char>(c);
        } else {
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            uri += escaped;
        }
    }
    uri += "?immutable=1";
    return uri;
}

bool SqliteDb::OpenReadOnly(const std::string& path) {
    Close();
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(ReadOnlyDatabaseUri(path).c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    return true;
}

void SqliteDb::Close() {
    if (handle_ != nullptr) sqlite3_close(handle_);
    handle_ = nullptr;
}

bool SqliteDb::ForEachRow(const char* sql,
                          const std::function<bool(const SqliteRow&)>& onRow) const {
    if (handle_ == nullptr) return false;
    Statement statement(handle_, sql);
    if (statement.get() == nullptr) return false;
    const SqliteRow row(statement.get());
    for (;;) {
        const int status = sqlite3_step(statement.get());
        if (status == SQLITE_DONE) return true;
        if (status != SQLITE_ROW) return false;
        if (!onRow(row)) return true;
    }
}
