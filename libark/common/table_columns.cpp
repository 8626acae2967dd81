#include "table_columns.h"

std::set<std::string> TableColumns(const SqliteDb& db, const std::string& table) {
    std::set<std::string> columns;
    // table_info takes no bound parameter; the name is quoted as an identifier.
    std::string quoted = "\"";
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    db.ForEachRow(("PRAGMA table_info(" + quoted + ")").c_str(), [&columns](const SqliteRow& row) {
        const char* name = row.Text(1);
        if (name != nullptr) columns.insert(name);
        return true;
    });
    return columns;
}

std::string ColumnOr(const std::set<std::string>& columns, const std::string& table,
                     const std::string& column, const char* fallback) {
    return columns.count(column) != 0 ? table + "." + column : std::string(fallback);
}

std::string FirstColumnOf(const std::set<std::string>& columns, const std::string& table,
                          std::initializer_list<const char*> names, const char* fallback) {
    std::string present;
    int count = 0;
    for (const char* name : names) {
        if (columns.count(name) == 0) continue;
        present += (count++ > 0 ? "," : "") + table + "." + name;
    }
    if (count == 0) return fallback;
    if (count == 1) return present;
    return "COALESCE(" + present + ")";
}
