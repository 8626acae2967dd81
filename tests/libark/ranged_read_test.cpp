// Reading a statement in ranges of an indexed column on several threads gives every row once,
// in the order of one read, ascending or descending, whatever values the column holds; and it
// reads whole what would cost more in ranges.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "parallel_build.h"
#include "ranged_read.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

class RangedReadTest : public ::testing::Test {
protected:
    void SetUp() override { SetParallelBuildWorkers(4); }
    void TearDown() override { SetParallelBuildWorkers(saved_); }

    // A table of rows whose v takes the given SQL values, in insertion order.
    std::string Store(const std::vector<std::string>& values, bool indexed = true) {
        SqliteFile file(dir_.Path() + "store.db");
        file.Exec("create table t (id integer primary key, v integer)");
        if (indexed) file.Exec("create index t_v on t(v)");
        for (const std::string& value : values) file.Exec("insert into t (v) values (" + value + ")");
        return dir_.Path() + "store.db";
    }

    // The column's order, and the rows of equal values in the order of the index (by id).
    static std::string Order(bool descending) {
        return descending ? " order by v desc, id desc" : " order by v, id";
    }

    // counted: the cuts may be found from counts of the table's column.
    static RangedRead ReadOf(const std::string& path, size_t minRows = 4, bool descending = false,
                             bool counted = false) {
        RangedRead read{path, descending ? "select v from t order by v desc" : "select v from t order by v",
                        "v", minRows, [descending](const std::string& range) {
                            return "select id, quote(v) from t where " + range + Order(descending);
                        }};
        read.descending = descending;
        if (counted) {
            read.valuesTable = "t";
            read.valuesColumn = "v";
        }
        return read;
    }

    // Rows "id:value" as one read on this thread gives them.
    static std::vector<std::string> WholeRead(const std::string& path, bool descending) {
        std::vector<std::string> rows;
        SqliteDb db;
        EXPECT_TRUE(db.OpenReadOnly(path));
        const std::string sql = "select id, quote(v) from t" + Order(descending);
        db.ForEachRow(sql.c_str(), [&rows](const SqliteRow& row) {
            rows.push_back(std::string(row.Text(0)) + ":" + row.Text(1));
            return true;
        });
        return rows;
    }

    // The same rows read in the given ranges, joined in range order.
    static std::vector<std::string> RangedRows(const RangedRead& read,
                                               const std::vector<std::string>& ranges) {
        std::vector<std::vector<std::string>> byRange(ranges.size());
        std::mutex mutex;
        size_t usable = 0;
        EXPECT_TRUE(ReadRanges(read, ranges,
                               [&](size_t range, const SqliteRow& row) {
                                   std::lock_guard<std::mutex> lock(mutex);
                                   byRange[range].push_back(std::string(row.Text(0)) + ":" +
                                                            row.Text(1));
                                   return true;
                               },
                               &usable));
        EXPECT_EQ(ranges.size(), usable);
        std::vector<std::string> rows;
        for (const auto& part : byRange) rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }

    TempDir dir_;
    size_t saved_ = ParallelBuildWorkers();
};

TEST_F(RangedReadTest, RangesTogetherAreTheWholeReadInOrder) {
    const struct {
        const char* name;
        std::vector<std::string> values;
    } cases[] = {
        {"distinct", {"9", "3", "7", "1", "5", "2", "8", "4", "6", "10", "12", "11"}},
        // Runs of one value as long as a range: a cut never splits a value.
        {"ties at the cuts", {"1", "1", "1", "1", "1", "2", "2", "2", "2", "3", "3", "3", "3",
                              "3", "4", "4"}},
        // NULL sorts before every number, a real among them, text and blobs after all; the
        // cuts fall on the extreme integers too.
        {"mixed values", {"null", "5", "1.5", "'text'", "null", "2", "x'00'", "-7", "3", "4",
                          "9223372036854775807", "-9223372036854775808", "6", "7", "8", "9",
                          "10", "11", "12", "13"}},
        // Dates with fractions of a second: every cut falls on a real, written so that it reads
        // back as the same number.
        {"reals", {"724000000.123456789", "724000000.123456788", "0.1", "0.30000000000000004",
                   "1e-300", "-2.5", "724000001.5", "724000000.5", "3.14159", "2.71828",
                   "1e300", "-1e300", "6.02214076e23", "1.5", "1.5", "1.5"}},
    };
    for (const auto& c : cases) {
        for (const bool descending : {false, true}) {
            for (const bool counted : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (descending ? ", descending" : ", ascending") +
                             (counted ? ", cut by counts" : ", cut by values"));
                const std::string path = Store(c.values);
                const RangedRead read = ReadOf(path, 4, descending, counted);
                const std::vector<std::string> ranges = RangeConditions(read);
                ASSERT_GE(ranges.size(), 2u);
                EXPECT_EQ(WholeRead(path, descending), RangedRows(read, ranges));
            }
        }
    }
}

// Cut by counts, ranges end at boundaries of equal slices of the column's span rather than at
// values it holds, and still take every row once in order; a column with text among its
// numbers, or without an index to count by, is cut at its values.
TEST_F(RangedReadTest, CountedCutsFallBetweenValues) {
    std::vector<std::string> tens;
    for (int i = 99; i >= 0; --i) tens.push_back(std::to_string(i * 10));
    // Whether a condition cuts at a number that is not a multiple of ten.
    const auto cutsOffTheTens = [](const std::vector<std::string>& ranges) {
        const char* const digits = "0123456789";
        for (const std::string& range : ranges) {
            for (size_t at = range.find_first_of(digits); at != std::string::npos;) {
                const size_t end = range.find_first_not_of(digits, at);
                if (std::stoll(range.substr(at, end - at)) % 10 != 0) return true;
                at = end == std::string::npos ? end : range.find_first_of(digits, end);
            }
        }
        return false;
    };
    const struct {
        const char* name;
        std::vector<std::string> values;
        bool indexed;
        bool betweenValues;
    } cases[] = {
        {"numbers", tens, true, true},
        {"text among them",
         [&tens] {
             auto v = tens;
             v.push_back("'late'");
             return v;
         }(),
         true, false},
        {"no index", tens, false, false},
    };
    for (const auto& c : cases) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (descending ? ", descending" : ", ascending"));
            const std::string path = Store(c.values, c.indexed);
            const RangedRead read = ReadOf(path, 4, descending, true);
            const std::vector<std::string> ranges = RangeConditions(read);
            if (!c.indexed) {
                EXPECT_TRUE(ranges.empty());
                continue;
            }
            ASSERT_GE(ranges.size(), 4u);
            EXPECT_EQ(c.betweenValues, cutsOffTheTens(ranges));
            EXPECT_EQ(WholeRead(path, descending), RangedRows(read, ranges));
        }
    }
}

TEST_F(RangedReadTest, ReadWholeWhenRangesWouldCostMore) {
    const std::vector<std::string> values = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const std::vector<std::string> infinite(9, "9e999");
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "cut by counts" : "cut by values");
        SetParallelBuildWorkers(4);
        EXPECT_TRUE(RangeConditions(ReadOf(Store(values), 100, false, counted)).empty())
            << "few rows";
        EXPECT_TRUE(RangeConditions(ReadOf(Store(values, false), 4, false, counted)).empty())
            << "no index: every range sorts";
        EXPECT_TRUE(RangeConditions(ReadOf(Store(infinite), 4, false, counted)).empty())
            << "a cut on an infinity, which no literal reads back as";
        SetParallelBuildWorkers(1);
        EXPECT_TRUE(RangeConditions(ReadOf(Store(values), 4, false, counted)).empty())
            << "one worker";
    }
}

// A range whose statement fails ends the read there: rows after it are not used.
TEST_F(RangedReadTest, AFailedRangeEndsTheRead) {
    const std::string path =
        Store({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"});
    RangedRead read = ReadOf(path);
    const std::vector<std::string> ranges = RangeConditions(read);
    ASSERT_GE(ranges.size(), 3u);
    const std::string broken = ranges[1];
    read.statementOf = [broken](const std::string& range) {
        return range == broken ? std::string("select id, v from missing_table")
                               : "select id, v from t where " + range + Order(false);
    };
    size_t usable = 0;
    EXPECT_FALSE(ReadRanges(read, ranges, [](size_t, const SqliteRow&) { return true; }, &usable));
    EXPECT_EQ(2u, usable);
}

}  // namespace
