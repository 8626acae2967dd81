#ifndef QUILLMARK_TESTS_SUPPORT_ROW_INSERTER_H
#define QUILLMARK_TESTS_SUPPORT_ROW_INSERTER_H

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// One prepared INSERT reused for every row; absent values bind NULL. Throws on SQL errors so a
// broken fixture fails loudly.
class RowInserter {
public:
    RowInserter(sqlite3* db, const char* sql);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    RowInserter& Int(const std::optional<int64_t>& value);
    RowInserter& Real(const std::optional<double>& value);
    RowInserter& Text(const std::optional<std::string>& value);
    RowInserter& Blob(const std::optional<std::string>& value);
    // Runs the statement with the values bound so far and starts the next row.
    void Insert();

private:
    template <typename T, typename Bind>
    RowInserter& BindOrNull(const std::optional<T>& value, Bind bind);

    sqlite3_stmt* statement_ = nullptr;
    int column_ = 0;
};

}  // namespace testsupport

#endif
