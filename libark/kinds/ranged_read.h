#ifndef LIBARK_KINDS_RANGED_READ_H
#define LIBARK_KINDS_RANGED_READ_H

// A large statement whose rows come in the order of an indexed numeric column, read on the
// build workers: the column's values are cut into ranges of about as many rows each, every range
// is read by one worker on a connection of its own, and the caller takes the ranges in order.
// Stepping the rows and decoding their values is most of such a read, and it divides.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sqlite_db.h"

struct RangedRead {
    std::string path;           // the device database
    const char* orderedValues;  // the column's values in the statement's order, one per row
    const char* column;         // the column as the statement names it ("m.date")
    size_t minRows;             // below this many values the read stays on one thread
    // The statement with a condition on the column that keeps one range of its rows.
    std::function<std::string(const std::string& condition)> statementOf;
    bool descending = false;  // the statement orders by the column descending
    // The table and column orderedValues reads ("message", "date"), when it reads one column of
    // one table: where the column is indexed and holds numbers, the cuts are found from counts
    // of its rows through the index rather than by stepping through every value.
    const char* valuesTable = nullptr;
    const char* valuesColumn = nullptr;
};

// Conditions on read.column that cut its rows into consecutive ranges, in order, for the build
// workers; empty when the statement is better read whole: few rows, values that are not finite
// numbers where cut, or a plan that sorts or builds an index at every run (no index of the
// store's own to read a range by).
std::vector<std::string> RangeConditions(const RangedRead& read);

// Runs read.statementOf(condition) for every condition, ranges side by side on the build
// workers, each on its own connection opened as the running read would; onRow(range, row) may
// run on any worker, but the rows of one range come in order on one thread. True when every
// range ran to its end; otherwise the first failure is noted as the read's problem. *usable is
// how many ranges, from the first, a read on one thread would have delivered rows of: all, or
// up to and including the first that failed.
bool ReadRanges(const RangedRead& read, const std::vector<std::string>& conditions,
                const std::function<bool(size_t range, const SqliteRow& row)>& onRow,
                size_t* usable);

// Runs the statements side by side on the build workers in the same way, each on a connection of
// its own: the contract of ReadRanges, statement for range.
bool ReadSideBySide(const std::string& path, const std::vector<std::string>& statements,
                    const std::function<bool(size_t statement, const SqliteRow& row)>& onRow,
                    size_t* usable);

// ReadRanges with each row turned into a Row by decode on the worker that reads it: the rows of
// each range, ranges in order, as far as a read on one thread would have delivered them.
// *complete is what ReadRanges returns.
template <typename Row, typename Decode>
std::vector<std::vector<Row>> ReadRangeRows(const RangedRead& read,
                                            const std::vector<std::string>& conditions,
                                            const Decode& decode, bool* complete) {
    std::vector<std::vector<Row>> rows(conditions.size());
    size_t usable = 0;
    *complete = ReadRanges(
        read, conditions,
        [&rows, &decode](size_t range, const SqliteRow& row) {
            rows[range].push_back(decode(row));
            return true;
        },
        &usable);
    rows.resize(usable);
    return rows;
}

#endif
