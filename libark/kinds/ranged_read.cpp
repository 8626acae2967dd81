#include "ranged_read.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kind_support.h"
#include "parallel_build.h"
#include "read_context.h"
#include "read_problem.h"

namespace {

// Ranges per worker: rows of about equal number still cost unequally (long texts, archived
// bodies), and a worker done early takes the next range.
constexpr size_t kRangesPerWorker = 2;

// True when SQLite reads the statement through the store's own indexes: it neither sorts rows
// nor builds a passing index, which every range would pay for again. Sorting rows of equal
// leading keys among themselves ("right part of order by") is cheap and allowed.
bool UsesStoreIndexes(SqliteDb& db, const std::string& sql) {
    bool builds = false;
    const std::string plan = "explain query plan " + sql;
    const bool planned = db.ForEachRow(plan.c_str(), [&builds](const SqliteRow& row) {
        const std::string detail = row.Text(3) != nullptr ? row.Text(3) : "";
        const bool sorts = detail.find("TEMP B-TREE") != std::string::npos &&
                           detail.find("RIGHT PART OF ORDER BY") == std::string::npos;
        if (sorts || detail.find("AUTOMATIC") != std::string::npos) builds = true;
        return true;
    });
    return planned && !builds;
}

// A value of the column as SQLite compares it; only numbers can be cut at.
struct OrderedValue {
    bool number;
    bool integer;
    int64_t integerValue;
    double realValue;

    // Exact for every integer and every double, so mixed columns compare as SQLite does.
    long double Compared() const {
        return integer ? static_cast<long double>(integerValue)
                       : static_cast<long double>(realValue);
    }
};

std::vector<OrderedValue> ValuesInOrder(SqliteDb& db, const char* sql) {
    std::vector<OrderedValue> values;
    db.ForEachRow(sql, [&values](const SqliteRow& row) {
        const bool integer = row.IsInteger(0);
        const bool number = row.IsNumber(0);
        values.push_back({number, integer, integer ? row.Int64(0) : 0,
                          number && !integer ? row.Double(0) : 0.0});
        return true;
    });
    return values;
}

// The value as an SQL literal that reads back as the same number; empty for an infinity, which
// has none.
std::string LiteralOf(const OrderedValue& value) {
    if (value.integer) return std::to_string(value.integerValue);
    if (!std::isfinite(value.realValue)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value.realValue);
    return text;
}

// The literals at which ranges begin, in the statement's order (increasing, or decreasing for a
// descending one); empty when one falls on a value that is not a finite number (rare enough that
// such a column is read whole).
std::vector<std::string> Cuts(const std::vector<OrderedValue>& values, size_t ranges,
                              bool descending) {
    std::vector<std::string> cuts;
    const OrderedValue* last = nullptr;
    for (size_t i = 1; i < ranges; ++i) {
        const OrderedValue& at = values[i * values.size() / ranges];
        if (!at.number) return {};
        const bool further = last == nullptr || (descending ? at.Compared() < last->Compared()
                                                            : at.Compared() > last->Compared());
        if (!further) continue;
        std::string literal = LiteralOf(at);
        if (literal.empty()) return {};
        cuts.push_back(std::move(literal));
        last = &at;
    }
    return cuts;
}

// Slices of the column's span counted per range wanted: enough to balance ranges of unevenly
// spread values, few enough that counting them costs little beside the read.
constexpr size_t kSlicesPerRange = 4;

// A number as an SQL literal that reads back as the same number; empty for one that has none.
std::string NumberLiteral(long double value, bool integer) {
    if (integer) return std::to_string(static_cast<int64_t>(value));
    OrderedValue real{true, false, 0, static_cast<double>(value)};
    return LiteralOf(real);
}

// The least or greatest value of the column, through its index.
bool Extreme(SqliteDb& db, const RangedRead& read, const char* function, OrderedValue* value) {
    const std::string sql =
        std::string("select ") + function + "(" + read.valuesColumn + ") from " + read.valuesTable;
    std::vector<OrderedValue> values = ValuesInOrder(db, sql.c_str());
    if (values.size() != 1 || !values[0].number) return false;
    *value = values[0];
    return true;
}

// The boundaries between slices of equal width of [least, greatest], increasing, into *bounds;
// integers when both ends are. False when one has no literal (an infinite span).
bool SliceBounds(const OrderedValue& least, const OrderedValue& greatest, size_t slices,
                 std::vector<std::string>* bounds) {
    const bool integer = least.integer && greatest.integer;
    const long double low = least.Compared();
    const long double span = greatest.Compared() - low;
    long double previous = low;
    for (size_t i = 1; i < slices; ++i) {
        long double at = low + span * static_cast<long double>(i) / slices;
        at = integer ? std::floor(at) : static_cast<long double>(static_cast<double>(at));
        if (at <= previous) continue;  // a narrow span of integers has fewer slices
        const std::string literal = NumberLiteral(at, integer);
        if (literal.empty()) return false;
        bounds->push_back(literal);
        previous = at;
    }
    return true;
}

// Cuts found from counts instead of from every value: the column's least and greatest numbers
// (two index look-ups), then the rows of slices of equal width between them, counted through the
// index in one statement; a cut falls on the slice boundary where a range has its share. False,
// for the values to be stepped instead, when the column holds text or blobs, a count would not
// search the index, or the values are spread too unevenly for the slices to balance the ranges.
bool CountedCuts(SqliteDb& db, const RangedRead& read, size_t ranges,
                 std::vector<std::string>* cuts, size_t* rows) {
    if (read.valuesTable == nullptr || read.valuesColumn == nullptr) return false;
    OrderedValue least{}, greatest{};
    if (!Extreme(db, read, "min", &least) || !Extreme(db, read, "max", &greatest)) return false;
    std::vector<std::string> bounds;
    if (!SliceBounds(least, greatest, ranges * kSlicesPerRange, &bounds)) return false;
    const std::string column = read.valuesColumn;
    const std::string count = std::string("select count(*) from ") + read.valuesTable + " where ";
    // Every slice's lower bound is taken in; the last has no upper one, the first starts at the
    // least number (NULLs, which no slice holds, join the first range when it is read).
    std::string sql;
    for (size_t i = 0; i <= bounds.size(); ++i) {
        const std::string low =
            i == 0 ? NumberLiteral(least.Compared(), least.integer) : bounds[i - 1];
        if (low.empty()) return false;
        if (i > 0) sql += " union all ";
        sql += count + column + " >= " + low;
        if (i < bounds.size()) sql += " and " + column + " < " + bounds[i];
    }
    bool searches = true;
    db.ForEachRow(("explain query plan " + sql).c_str(), [&searches](const SqliteRow& row) {
        const char* detail = row.Text(3);
        if (detail != nullptr && std::strncmp(detail, "SCAN", 4) == 0) searches = false;
        return true;
    });
    std::vector<size_t> counts;
    const bool counted = searches && db.ForEachRow(sql.c_str(), [&counts](const SqliteRow& row) {
        counts.push_back(static_cast<size_t>(row.Int64(0)));
        return true;
    });
    if (!counted || counts.size() != bounds.size() + 1) return false;
    size_t total = 0;
    for (size_t n : counts) total += n;
    *rows = total;
    cuts->clear();
    size_t before = 0;    // rows below the current slice
    size_t sinceCut = 0;  // rows since the last cut
    size_t largest = 0;   // rows of the largest range
    for (size_t i = 0; i < bounds.size(); ++i) {
        before += counts[i];
        sinceCut += counts[i];
        if (before * ranges >= total * (cuts->size() + 1)) {
            cuts->push_back(bounds[i]);
            largest = std::max(largest, sinceCut);
            sinceCut = 0;
        }
    }
    largest = std::max(largest, sinceCut + counts.back());
    // A range with more than twice its share would hold back the read.
    if (largest * ranges > 2 * total) return false;
    if (read.descending) std::reverse(cuts->begin(), cuts->end());
    return true;
}

// Together the conditions take every row once: NULL sorts before every number and text after
// all of them, so NULL joins the range of the least numbers and text that of the greatest.
std::vector<std::string> ConditionsAt(const std::vector<std::string>& cuts,
                                      const std::string& column, bool descending) {
    std::vector<std::string> conditions;
    if (cuts.empty()) return conditions;
    const std::string least = "(" + column + " < " + (descending ? cuts.back() : cuts.front()) +
                              " or " + column + " is null)";
    const std::string greatest = column + " >= " + (descending ? cuts.front() : cuts.back());
    conditions.push_back(descending ? greatest : least);
    for (size_t i = 1; i < cuts.size(); ++i) {
        const std::string& low = descending ? cuts[i] : cuts[i - 1];
        const std::string& high = descending ? cuts[i - 1] : cuts[i];
        conditions.push_back("(" + column + " >= " + low + " and " + column + " < " + high + ")");
    }
    conditions.push_back(descending ? least : greatest);
    return conditions;
}

}  // namespace

std::vector<std::string> RangeConditions(const RangedRead& read) {
    const size_t workers = ParallelBuildWorkers();
    if (workers < 2) return {};
    SqliteDb db;
    if (!OpenDeviceDatabase(read.path, &db) || !UsesStoreIndexes(db, read.orderedValues)) {
        return {};
    }
    const size_t ranges = workers * kRangesPerWorker;
    std::vector<std::string> cuts;
    size_t rows = 0;
    if (!CountedCuts(db, read, ranges, &cuts, &rows)) {
        const std::vector<OrderedValue> values = ValuesInOrder(db, read.orderedValues);
        rows = values.size();
        if (rows >= 2) cuts = Cuts(values, ranges, read.descending);
    }
    if (rows < std::max<size_t>(read.minRows, 2)) return {};
    std::vector<std::string> conditions = ConditionsAt(cuts, read.column, read.descending);
    if (conditions.empty() || !UsesStoreIndexes(db, read.statementOf(conditions.back()))) {
        return {};
    }
    return conditions;
}

bool ReadRanges(const RangedRead& read, const std::vector<std::string>& conditions,
                const std::function<bool(size_t range, const SqliteRow& row)>& onRow,
                size_t* usable) {
    std::vector<std::string> statements;
    for (const std::string& condition : conditions) {
        statements.push_back(read.statementOf(condition));
    }
    return ReadSideBySide(read.path, statements, onRow, usable);
}

bool ReadSideBySide(const std::string& path, const std::vector<std::string>& statements,
                    const std::function<bool(size_t statement, const SqliteRow& row)>& onRow,
                    size_t* usable) {
    *usable = 0;
    DatabaseOpening opening;
    if (!ResolveDeviceDatabase(path, &opening)) return false;
    constexpr int kNotRun = -1;
    std::vector<int> results(statements.size(), kNotRun);
    ForEachChunk(statements.size(), 1, [&](size_t begin, size_t end) {
        for (size_t index = begin; index < end; ++index) {
            SqliteDb db;
            const bool ran = opening.Open(&db) &&
                            db.ForEachRow(statements[index].c_str(), [&](const SqliteRow& row) {
                                return onRow(index, row);
                            });
            results[index] = ran ? SQLITE_OK : db.LastError();
        }
    });
    // As a read on one thread would: the rows up to the first failure stay, none after it.
    const auto failed = std::find_if(results.begin(), results.end(),
                                     [](int result) { return result != SQLITE_OK; });
    *usable = static_cast<size_t>(failed - results.begin()) + (failed != results.end() ? 1 : 0);
    if (failed == results.end()) return true;
    if (ReadCancelled()) {
        NoteReadProblem(path, readproblem::kStopped);
    } else if (const char* problem = DatabaseProblem(path, *failed)) {
        NoteReadProblem(path, problem);
    }
    return false;
}
