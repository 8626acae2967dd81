#include "row_inserter.h"

#include <stdexcept>

namespace testsupport {

RowInserter::RowInserter(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(statement_);
        throw std::runtime_error(message + " in: " + sql);
    }
}

RowInserter::~RowInserter() { sqlite3_finalize(statement_); }

RowInserter& RowInserter::Int(const std::optional<int64_t>& value) {
    ++column_;
    if (value) {
        sqlite3_bind_int64(statement_, column_, *value);
    } else {
        sqlite3_bind_null(statement_, column_);
    }
    return *this;
}

RowInserter& RowInserter::Real(const std::optional<double>& value) {
    ++column_;
    if (value) {
        sqlite3_bind_double(statement_, column_, *value);
    } else {
        sqlite3_bind_null(statement_, column_);
    }
    return *this;
}

RowInserter& RowInserter::Text(const std::optional<std::string>& value) {
    ++column_;
    if (value) {
        sqlite3_bind_text(statement_, column_, value->data(), static_cast<int>(value->size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement_, column_);
    }
    return *this;
}

RowInserter& RowInserter::Blob(const std::optional<std::string>& value) {
    ++column_;
    if (value) {
        sqlite3_bind_blob(statement_, column_, value->data(), static_cast<int>(value->size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement_, column_);
    }
    return *this;
}

void RowInserter::Insert() {
    const int status = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    column_ = 0;
    if (status != SQLITE_DONE) {
        throw std::runtime_error(std::string("insert failed: ") +
                                 sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
}

}  // namespace testsupport
