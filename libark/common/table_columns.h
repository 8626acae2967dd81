#ifndef LIBARK_COMMON_TABLE_COLUMNS_H
#define LIBARK_COMMON_TABLE_COLUMNS_H

#include <set>
#include <string>

#include "sqlite_db.h"

// Column names of a table in upper case (SQLite ignores case in names); empty when the table is
// absent. Device stores gain and lose
// columns between releases, so statements are written for the columns a store has.
std::set<std::string> TableColumns(SqliteDb& db, const std::string& table);

// Names below are looked up without regard to case.
// "table.column" when the table has the column, else the SQL literal fallback.
std::string ColumnOr(const std::set<std::string>& columns, const std::string& table,
                     const std::string& column, const char* fallback);

// COALESCE over those of the named columns that exist, in order; fallback when none does.
std::string FirstColumnOf(const std::set<std::string>& columns, const std::string& table,
                          std::initializer_list<const char*> names, const char* fallback);

#endif
