/*
 * Wraps one SQLite connection that test fixtures write through. The constructor deletes any
 * existing file and opens a fresh one. Exec runs SQL and turns any failure into an exception that
 * carries the error text and the first 200 characters of the statement. WriteSqlite does both in
 * one call.
 */
#include "sqlite_file.h"

#include <cstdio>
#include <stdexcept>

namespace testsupport {

SqliteFile::SqliteFile(const std::string& path) {
    std::remove(path.c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, so the handle is closed before
        // throwing.
        sqlite3_close(db_);
        throw std::runtime_error("cannot create " + path);
    }
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

void SqliteFile::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.substr(0, 200));
    }
}

void WriteSqlite(const std::string& path, const std::string& script) {
    SqliteFile(path).Exec(script);
}

}  // namespace testsupport
