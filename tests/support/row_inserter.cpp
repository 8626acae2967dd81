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

template <typename T, typename Bind>
RowInserter& RowInserter::BindOrNull(const std::optional<T>& value, Bind bind) {
    ++column_;
    if (value) {
        bind(statement_, column_, *value);
    } else {
        sqlite3_bind_null(statement_, column_);
    }
    return *this;
}

RowInserter& RowInserter::Int(const std::optional<int64_t>& value) {
    return BindOrNull(value,
                      [](sqlite3_stmt* s, int c, int64_t v) { sqlite3_bind_int64(s, c, v); });
}

RowInserter& RowInserter::Real(const std::optional<double>& value) {
    return BindOrNull(value,
                      [](sqlite3_stmt* s, int c, double v) { sqlite3_bind_double(s, c, v); });
}

RowInserter& RowInserter::Text(const std::optional<std::string>& value) {
    return BindOrNull(value, [](sqlite3_stmt* s, int c, const std::string& v) {
        sqlite3_bind_text(s, c, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    });
}

RowInserter& RowInserter::Blob(const std::optional<std::string>& value) {
    return BindOrNull(value, [](sqlite3_stmt* s, int c, const std::string& v) {
        sqlite3_bind_blob(s, c, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    });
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
