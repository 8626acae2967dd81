// Safari history and bookmarks (content type 5), on both manifest types.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "safari_fixture.h"
#include "sqlite_file.h"
#include "staged_backup.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

const char kHomeDomain[] = "HomeDomain";
const char kHistoryPlistPath[] = "Library/Safari/History.plist";
const char kHistoryDbPath[] = "Library/Safari/History.db";
const char kBookmarksPath[] = "Library/Safari/Bookmarks.db";

// A backup with Safari files written by the fixtures.
class SafariBackup : public StagedBackup {
public:
    explicit SafariBackup(ManifestFormat format) : StagedBackup(format) {}

    void AddHistoryPlist(const std::vector<HistoryPlistEntry>& entries,
                         PlistEncoding encoding = PlistEncoding::kBinary) {
        const std::string path = Stage();
        WriteHistoryPlist(path, entries, encoding);
        AddFileFrom(kHistoryPlistPath, path);
    }
    void AddHistoryDb(const std::vector<HistoryItemRow>& items,
                      const std::vector<HistoryVisitRow>& visits) {
        const std::string path = Stage();
        WriteHistoryDb(path, items, visits);
        AddFileFrom(kHistoryDbPath, path);
    }
    void AddBookmarksDb(const std::vector<BookmarkRow>& rows) {
        const std::string path = Stage();
        WriteBookmarksDb(path, rows);
        AddFileFrom(kBookmarksPath, path);
    }
    void AddFile(const char* relativePath, const std::string& bytes) {
        Builder().AddFile(kHomeDomain, relativePath, bytes);
    }
    void AddFileFrom(const char* relativePath, const std::string& source) {
        Builder().AddFileFrom(kHomeDomain, relativePath, source);
    }
    PlistPtr Safari() { return Content(kContentSafari); }
};

// One entry as a line: its keys in order with their values.
std::string Describe(plist_t entry) {
    std::string text;
    for (const std::string& key : DictKeys(entry)) {
        plist_t node = plist_dict_get_item(entry, key.c_str());
        text += key + "=";
        text += plist_get_node_type(node) == PLIST_UINT
                    ? "#" + std::to_string(DictUInt(entry, key.c_str()))
                    : DictString(entry, key.c_str());
        text += ";";
    }
    return text;
}

std::vector<std::string> DescribeAll(const PlistPtr& list) {
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < ArraySize(list); ++i) lines.push_back(Describe(Item(list, i)));
    return lines;
}

const std::vector<BookmarkRow> kBookmarks = {
    {"BookmarksBar", std::nullopt, std::nullopt, 0, true},
    {"Example", "https://example.org/", 600000000.5, 1, false},
    {"Broken", "NULL", 1, 1, false},
    {"No address", "", 1, 1, false},
    {std::nullopt, "https://untitled.example/", 86400, 1, false},
};

const std::vector<std::string> kBookmarkLines = {
    "url=https://example.org/;type=bookmark;title=Example;lastVisitedDate=2020-01-06 "
    "10:40:00;visitCount=#1;",
    "url=https://untitled.example/;type=bookmark;title=;lastVisitedDate=2001-01-02 "
    "00:00:00;visitCount=#1;",
};

class HistoryTest : public testing::TestWithParam<ManifestFormat> {
protected:
    ScopedTimeZone utc_{"UTC"};
};

INSTANTIATE_TEST_SUITE_P(BothManifests, HistoryTest,
                         testing::Values(ManifestFormat::kMbdb, ManifestFormat::kDb));

// History.plist, then History.db (Manifest.db backups only), then bookmarks.
TEST_P(HistoryTest, ListsEveryFileInOrder) {
    SafariBackup backup(GetParam());
    backup.AddBookmarksDb(kBookmarks);
    backup.AddHistoryDb({{1, "https://a.example/", 3}, {2, "https://b.example/", std::nullopt}},
                        {{1, 700000000.9, "A once"}, {2, 86400, std::nullopt}, {1, 0, "A again"}});
    backup.AddHistoryPlist({
        WebHistoryEntry("http://news.example/", "News \xC3\xA9t\xC3\xA9", "100.7", 2),
        {{"", "http://bare.example/"}},
        {},
        {{"visitCount", uint64_t{9}},
         {"lastVisitedDate", "86400.0"},
         {"other", "x"},
         {"title", "Reordered"},
         {"url", "ignored"}},
    });
    std::vector<std::string> expected = {
        "url=http://news.example/;type=history;title=News \xC3\xA9t\xC3\xA9;"
        "lastVisitedDate=2001-01-01 00:01:40;visitCount=#2;",
        "url=http://bare.example/;type=history;",
        // The first item is the address whatever its key.
        "url=#9;type=history;lastVisitedDate=2001-01-02 00:00:00;title=Reordered;",
    };
    if (GetParam() == ManifestFormat::kDb) {
        expected.push_back(
            "url=https://a.example/;type=history;title=A once;lastVisitedDate=2023-03-08 "
            "20:26:40;visitCount=#3;");
        expected.push_back(
            "url=https://b.example/;type=history;title=;lastVisitedDate=2001-01-02 "
            "00:00:00;visitCount=#0;");
        expected.push_back(
            "url=https://a.example/;type=history;title=A again;lastVisitedDate=2001-01-01 "
            "00:00:00;visitCount=#3;");
    }
    expected.insert(expected.end(), kBookmarkLines.begin(), kBookmarkLines.end());
    const PlistPtr list = backup.Safari();
    ASSERT_TRUE(list);
    EXPECT_EQ(expected, DescribeAll(list));
}

TEST_P(HistoryTest, XmlHistoryPlistReadsLikeBinary) {
    SafariBackup backup(GetParam());
    backup.AddHistoryPlist({WebHistoryEntry("http://x.example/", "X", "-5", 1)},
                           PlistEncoding::kXml);
    EXPECT_EQ(std::vector<std::string>{"url=http://x.example/;type=history;title=X;"
                                       "lastVisitedDate=2001-01-01 00:00:00;visitCount=#1;"},
              DescribeAll(backup.Safari()));
}

// A visit without a time stands for the current time, in its blank-padded day format; a
// bookmark without a date shows none.
TEST(HistoryKindTest, NullDatesShowTheCurrentTimeButBookmarksNone) {
    ScopedTimeZone utc("UTC");
    SafariBackup backup(ManifestFormat::kDb);
    backup.AddHistoryDb({{1, "https://a.example/", 1}}, {{1, std::nullopt, "t"}});
    backup.AddBookmarksDb({{"b", "https://b.example/", std::nullopt, 0, false}});
    const time_t now = time(nullptr);
    const PlistPtr list = backup.Safari();
    ASSERT_EQ(2u, ArraySize(list));
    struct tm local {};
    localtime_r(&now, &local);
    char day[32];
    std::snprintf(day, sizeof(day), "%.4d-%.2d-%2d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    EXPECT_EQ(0u, DictString(Item(list, 0), "lastVisitedDate").find(day));
    EXPECT_EQ("bookmark", DictString(Item(list, 1), "type"));
    EXPECT_EQ("", DictString(Item(list, 1), "lastVisitedDate"));
}

// Bookmark times of older devices count from 2001, those of current stores from 1970; each
// shows its own date, and the one that cannot be told apart by size stays as it was read.
TEST(HistoryKindTest, BookmarkTimesOfBothEpochs) {
    ScopedTimeZone utc("UTC");
    const struct {
        const char* name;
        double stored;
        const char* shown;
    } cases[] = {
        {"seconds from 2001", 600000000.5, "2020-01-06 10:40:00"},
        {"seconds from 1970", 1600000000.5, "2020-09-13 12:26:40"},
        {"the last second both readings could mean", 978307200, "2032-01-02 00:00:00"},
        {"the first second read from 1970", 978307201, "2001-01-01 00:00:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafariBackup backup(ManifestFormat::kDb);
        backup.AddBookmarksDb({{"b", "https://b.example/", c.stored, 0, false}});
        const PlistPtr list = backup.Safari();
        ASSERT_EQ(1u, ArraySize(list));
        EXPECT_EQ(c.shown, DictString(Item(list, 0), "lastVisitedDate"));
    }
}

// A visit that redirected on to another is a hop, not a visit of its own: the chain
// a -> b -> c shows as c alone.
TEST(HistoryKindTest, RedirectHopsAreNoVisits) {
    ScopedTimeZone utc("UTC");
    SafariBackup backup(ManifestFormat::kDb);
    backup.AddHistoryDb(
        {{1, "http://a.example/", 1}, {2, "https://b.example/", 1}, {3, "https://c.example/", 1},
         {4, "https://d.example/", 1}},
        {{1, 10, "a", std::nullopt, 2}, {2, 11, "b", 1, 3}, {3, 12, "c", 2, std::nullopt},
         {4, 20, "d"}});
    const PlistPtr list = backup.Safari();
    ASSERT_EQ(2u, ArraySize(list));
    EXPECT_EQ("https://c.example/", DictString(Item(list, 0), "url"));
    EXPECT_EQ("https://d.example/", DictString(Item(list, 1), "url"));
}

// iOS 17: one History.db per Safari profile besides the main one, named through SafariTabs.db;
// open tabs of BrowserState.db and SafariTabs.db come last as entries of type "tab".
TEST(HistoryKindTest, ProfilesAndOpenTabs) {
    ScopedTimeZone utc("UTC");
    SafariBackup backup(ManifestFormat::kDb);
    backup.AddHistoryDb({{1, "https://main.example/", 1}}, {{1, 5, "main"}});
    const char* const profiles[][2] = {
        {"Library/Safari/Profiles/1F2E-WORK/History.db", "https://work.example/"},
        {"Library/Safari/Profiles/9A8B-UNNAMED/History.db", "https://other.example/"},
        // Not a profile's own History.db: one folder too deep.
        {"Library/Safari/Profiles/1F2E-WORK/Old/History.db", "https://deep.example/"},
    };
    for (const auto& profile : profiles) {
        const std::string path = backup.Stage();
        WriteHistoryDb(path, {{1, profile[1], 2}}, {{1, 7, "t"}});
        backup.AddFileFrom(profile[0], path);
    }
    const std::string states = backup.Stage();
    WriteBrowserStateDb(states, {{"Old tab", "https://old-tab.example/", 100},
                                 {"No address", std::nullopt, 1}});
    backup.AddFileFrom("Library/Safari/BrowserState.db", states);
    const std::string tabs = backup.Stage();
    WriteSafariTabsDb(tabs, {{"Tab", "https://tab.example/", 86400}, {"Undated", "https://u/", {}}},
                      {{"1F2E-WORK", "Work"}}, {{"Closed", "https://closed.example/", 1}});
    backup.AddFileFrom("Library/Safari/SafariTabs.db", tabs);
    const std::vector<std::string> expected = {
        "url=https://main.example/;type=history;title=main;lastVisitedDate=2001-01-01 "
        "00:00:05;visitCount=#1;",
        "url=https://work.example/;type=history;title=t;lastVisitedDate=2001-01-01 "
        "00:00:07;visitCount=#2;profile=Work;",
        "url=https://other.example/;type=history;title=t;lastVisitedDate=2001-01-01 "
        "00:00:07;visitCount=#2;profile=9A8B-UNNAMED;",
        "url=https://old-tab.example/;type=tab;title=Old tab;lastVisitedDate=2001-01-01 "
        "00:01:40;",
        "url=https://tab.example/;type=tab;title=Tab;lastVisitedDate=2001-01-02 00:00:00;",
        "url=https://u/;type=tab;title=Undated;lastVisitedDate=;",
    };
    EXPECT_EQ(expected, DescribeAll(backup.Safari()));
}

TEST(HistoryKindTest, EmptyBackupGivesAnEmptyArray) {
    SafariBackup backup(ManifestFormat::kMbdb);
    const PlistPtr list = backup.Safari();
    ASSERT_TRUE(list);
    EXPECT_EQ(PLIST_ARRAY, plist_get_node_type(list.get()));
    EXPECT_EQ(0u, ArraySize(list));
}

TEST(HistoryKindTest, DamagedFiles) {
    ScopedTimeZone utc("UTC");
    TempDir work;
    const std::string huge(2 << 20, 'u');
    struct Case {
        const char* name;
        const char* relativePath;
        std::string content;
        bool sql;
        std::vector<std::string> urls;
    } cases[] = {
        {"garbage plist", kHistoryPlistPath, std::string(3000, '\x01'), false, {}},
        {"empty plist", kHistoryPlistPath, "", false, {}},
        {"truncated binary plist", kHistoryPlistPath, "bplist00\xD1\x01\x02", false, {}},
        {"plist root is an array",
         kHistoryPlistPath,
         "<plist><array><string>x</string></array></plist>",
         false,
         {}},
        {"WebHistoryDates not an array",
         kHistoryPlistPath,
         "<plist><dict><key>WebHistoryDates</key><string>x</string></dict></plist>",
         false,
         {}},
        {"entries not dictionaries, a date that is not text",
         kHistoryPlistPath,
         "<plist><dict><key>WebHistoryDates</key><array><string>x</string><dict><key></key>"
         "<string>http://ok/</string><key>lastVisitedDate</key><integer>5</integer></dict>"
         "</array></dict></plist>",
         false,
         {"http://ok/"}},
        {"garbage database", kHistoryDbPath, std::string(4096, '\xEE'), false, {}},
        {"missing tables", kBookmarksPath, "CREATE TABLE t (a);", true, {}},
        {"NULL in every column",
         kHistoryDbPath,
         "CREATE TABLE history_items (id, url, visit_count);"
         "CREATE TABLE history_visits (history_item, visit_time, title);"
         "INSERT INTO history_items VALUES (NULL, NULL, NULL), (1, NULL, NULL);"
         "INSERT INTO history_visits VALUES (NULL, NULL, NULL), (1, NULL, NULL);",
         true,
         {""}},
        {"wrong types and a huge address",
         kBookmarksPath,
         "CREATE TABLE bookmarks (title, url, last_modified);"
         "INSERT INTO bookmarks VALUES (x'00', 'https://t/', 'soon'), (1, 42, -7),"
         "(NULL, '" +
             huge + "', 1e300);",
         true,
         {"https://t/", "42", huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafariBackup backup(ManifestFormat::kDb);
        if (c.sql) {
            const std::string path = work.Path() + "case.db";
            WriteSqlite(path, c.content);
            backup.AddFileFrom(c.relativePath, path);
        } else {
            backup.AddFile(c.relativePath, c.content);
        }
        const PlistPtr list = backup.Safari();
        ASSERT_TRUE(list);
        ASSERT_EQ(c.urls.size(), ArraySize(list));
        for (uint32_t i = 0; i < c.urls.size(); ++i) {
            EXPECT_EQ(c.urls[i], DictString(Item(list, i), "url"));
        }
    }
}

TEST(HistoryRealDataTest, RealSafariFiles) {
    const std::string dir = QUILLMARK_REALDATA_DIR;
    if (!std::ifstream(dir + "/README.md")) {
        GTEST_SKIP() << "real data folder " << dir << " is absent";
    }
    const struct {
        const char* file;
        const char* relativePath;
        size_t entries;
    } files[] = {
        {"plaso/History.plist", kHistoryPlistPath, 18},
        // 11 of the 25 visits redirected on to another and are left out.
        {"plaso/History.db", kHistoryDbPath, 14},
        // One of the 4 visits redirected on.
        {"ios-backup-parser/safari.1.History.db", kHistoryDbPath, 3},
        {"ios-backup-parser/safari.1.Bookmarks.db", kBookmarksPath, 5},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.file);
        SafariBackup backup(ManifestFormat::kDb);
        backup.AddFileFrom(file.relativePath, dir + "/" + file.file);
        const PlistPtr list = backup.Safari();
        EXPECT_EQ(file.entries, ArraySize(list));
        std::cout << "[ real data ] " << file.file << ": " << ArraySize(list) << " entries";
        if (ArraySize(list) > 0) std::cout << "; first: " << Describe(Item(list, 0));
        std::cout << std::endl;
    }
}

}  // namespace
