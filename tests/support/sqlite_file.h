#ifndef QUILLMARK_TESTS_SUPPORT_SQLITE_FILE_H
#define QUILLMARK_TESTS_SUPPORT_SQLITE_FILE_H

#include <sqlite3.h>

#include <string>

namespace testsupport {

// A database being written by test support; closed on destruction. Throws on SQL errors so a
// broken fixture fails loudly.
class SqliteFile {
public:
    explicit SqliteFile(const std::string& path);  // replaces any file at path
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void Exec(const std::string& sql);
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Creates a database at path from an SQL script.
void WriteSqlite(const std::string& path, const std::string& script);

}  // namespace testsupport

#endif
