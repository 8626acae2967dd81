#include "table_columns.h"

#include <cctype>

namespace {

// SQLite compares names without regard to ASCII case.
std::string Upper(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

std::set<std::string> TableColumns(SqliteDb& db, const std::string& table) {
    std::set<std::string> columns;
    // table_xinfo also lists generated columns, which table_info leaves out; it takes no bound
    // parameter, so the name is quoted as an identifier.
    std::string quoted = "\"";
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    db.ForEachRow(("PRAGMA table_xinfo(" + quoted + ")").c_str(), [&columns](const SqliteRow& row) {
        const char* name = row.Text(1);
        if (name != nullptr) columns.insert(Upper(name));
        return true;
    });
    return columns;
}

std::string ColumnOr(const std::set<std::string>& columns, const std::string& table,
                     const std::string& column, const char* fallback) {
    return columns.count(Upper(column)) != 0 ? table + "." + column : std::string(fallback);
}

std::string FirstColumnOf(const std::set<std::string>& columns, const std::string& table,
                          std::initializer_list<const char*> names, const char* fallback) {
    std::string present;
    int count = 0;
    for (const char* name : names) {
        if (columns.count(Upper(name)) == 0) continue;
        present += (count++ > 0 ? "," : "") + table + "." + name;
    }
    if (count == 0) return fallback;
    if (count == 1) return present;
    return "COALESCE(" + present + ")";
}
