#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "recordings_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

constexpr const char* kRecordingsPath = "Media/Recordings/Recordings.db";
constexpr const char* kDomain = "MediaDomain";
RecordingRow Memo(const char* path, const char* label = nullptr) {
    RecordingRow row;
    row.date = 700000000.75;
    row.duration = 125.9;
    row.path = path;
    if (label != nullptr) row.label = label;
    return row;
}

// Adds the database made from rows and returns its place in the backup.
std::string AddRecordingsDb(BackupBuilder& backup, const std::vector<RecordingRow>& rows) {
    const std::string source = backup.Path() + "../recordings.db";
    WriteRecordingsDb(source, rows);
    return backup.FilePathOfKey(backup.AddFileFrom(kDomain, kRecordingsPath, source));
}

std::vector<std::string> Names(const PlistPtr& array) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < ArraySize(array); ++i) {
        names.push_back(DictString(Item(array, i), "name"));
    }
    return names;
}

TEST(RecordingTest, ListsMemosWithNonEmptyAudioFilesForBothManifests) {
    ScopedTimeZone utc("UTC");
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        TempDir root;
        BackupBuilder backup(root.Path(), "b", format);
        AddRecordingsDb(backup, {Memo("/var/mobile/Media/Recordings/memo 1.m4a", "Lecture"),
                                 Memo("/var/mobile/Media/Recordings/unlabelled.m4a"),
                                 Memo("/var/mobile/Media/Recordings/empty.m4a"),
                                 Memo("/var/mobile/Media/Recordings/lost.m4a"),
                                 Memo("/var/mobile/Media/Recordings/folder/"), Memo("noslash"),
                                 Memo(""), RecordingRow()});
        const std::string key = backup.AddFile(kDomain, "Media/Recordings/memo 1.m4a", "AAAA");
        backup.AddFile(kDomain, "Media/Recordings/unlabelled.m4a", "BB");
        backup.AddFile(kDomain, "Media/Recordings/empty.m4a", "");
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        const PlistPtr memos = analyzed.Content(kContentVoiceMemos);
        ASSERT_EQ((std::vector<std::string>{"memo 1.m4a", "unlabelled.m4a"}), Names(memos));
        plist_t first = Item(memos, 0);
        EXPECT_EQ((std::vector<std::string>{"date", "title", "duration", "name", "path", "size"}),
                  DictKeys(first));
        EXPECT_EQ("2023-03-08 20:26:40", DictString(first, "date"));
        EXPECT_EQ("Lecture", DictString(first, "title"));
        EXPECT_EQ("00:02:05", DictString(first, "duration"));
        EXPECT_EQ(backup.FilePathOfKey(key), DictString(first, "path"));
        EXPECT_EQ(4, DictUInt(first, "size"));
        EXPECT_EQ("", DictString(Item(memos, 1), "title"));
        EXPECT_EQ(2, DictUInt(Item(memos, 1), "size"));
    }
}

TEST(RecordingTest, LegacyManifestTakesTheFirstRecordThatContainsTheName) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;  // relative path, contents
        int64_t size;                                            // -1: not listed
    };
    const Case cases[] = {
        {"earlier loose match wins",
         {{"Media/Other/old memo.m4a", "first"}, {"Media/Recordings/memo.m4a", "exact!"}},
         5},
        {"first match empty drops the memo",
         {{"Media/Other/memo.m4a.part", ""}, {"Media/Recordings/memo.m4a", "exact!"}},
         -1},
        {"no match", {{"Media/Recordings/other.m4a", "x"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        BackupBuilder backup(root.Path(), "b", ManifestFormat::kMbdb);
        AddRecordingsDb(backup, {Memo("/var/mobile/Media/Recordings/memo.m4a")});
        for (const auto& [path, contents] : c.files) backup.AddFile(kDomain, path, contents);
        backup.Finish();
        const PlistPtr memos = AnalyzedBackup(backup.Path()).Content(kContentVoiceMemos);
        if (c.size < 0) {
            EXPECT_EQ(nullptr, memos);
            continue;
        }
        ASSERT_EQ(1u, ArraySize(memos));
        EXPECT_EQ(c.size, DictUInt(Item(memos, 0), "size"));
    }
}

TEST(RecordingTest, ManifestDbLooksUpThePathBelowTheHomeFolderExactly) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    AddRecordingsDb(backup, {Memo("/var/mobile/Media/Recordings/a.m4a"),
                             Memo("/private/var/Media/Recordings/b.m4a"), Memo("/var/mobile/c.m4a"),
                             Memo("/short/d.m4a")});
    backup.AddFile(kDomain, "Media/Recordings/a.m4a", "a");
    backup.AddFile(kDomain, "/Media/Recordings/b.m4a", "b");  // less "/private/var"
    backup.AddFile(kDomain, "Media/Recordings/c.m4a", "c");   // contains the name only
    backup.AddFile(kDomain, "d.m4a", "d");
    backup.Finish();
    EXPECT_EQ((std::vector<std::string>{"a.m4a", "b.m4a"}),
              Names(AnalyzedBackup(backup.Path()).Content(kContentVoiceMemos)));
}

TEST(RecordingTest, KeepsWhatItFoundAndReadsAgainWhenItKeptNothing) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    const std::string dbPath = AddRecordingsDb(backup, {});
    backup.AddFile(kDomain, "Media/Recordings/a.m4a", "a");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    EXPECT_EQ(nullptr, analyzed.Content(kContentVoiceMemos));
    WriteRecordingsDb(dbPath, {Memo("/var/mobile/Media/Recordings/a.m4a")});
    EXPECT_EQ(std::vector<std::string>{"a.m4a"}, Names(analyzed.Content(kContentVoiceMemos)));
    WriteFile(dbPath, "gone");
    EXPECT_EQ(std::vector<std::string>{"a.m4a"}, Names(analyzed.Content(kContentVoiceMemos)));
}

TEST(RecordingTest, DamagedDatabasesNeverBreakTheReader) {
    const std::string schema = RecordingsSchema();
    const std::string longName(1 << 20, 'n');
    struct Case {
        const char* name;
        std::string script;
        bool rawBytes;
        const char* expected;  // the one name listed, or null for no list
        const char* duration;
    };
    const std::vector<Case> cases = {
        {"garbage", std::string(3000, 'G'), true, nullptr, nullptr},
        {"not sqlite past the header", "SQLite format 3" + std::string(4000, '\0'), true, nullptr,
         nullptr},
        {"no ZRECORDING", "CREATE TABLE ZOTHER (ZPATH);", false, nullptr, nullptr},
        {"missing column", "CREATE TABLE ZRECORDING (ZDATE, ZPATH);", false, nullptr, nullptr},
        {"null in every column", schema + "INSERT INTO ZRECORDING (Z_PK) VALUES (1);", false,
         nullptr, nullptr},
        {"wrong column types",
         schema + "INSERT INTO ZRECORDING (ZDATE, ZDURATION, ZPATH, ZCUSTOMLABEL) VALUES "
                  "('soon', -40, '/var/mobile/Media/Recordings/a.m4a', 12);",
         false, "a.m4a", "00:00:00"},
        {"huge texts",
         schema +
             "INSERT INTO ZRECORDING (ZDATE, ZDURATION, ZPATH, ZCUSTOMLABEL) VALUES "
             "(9e99, 9e99, '/var/mobile/Media/Recordings/a.m4a', '" +
             longName + "');",
         false, "a.m4a", "596523:14:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
        std::string bytes = c.script;
        if (!c.rawBytes) {
            WriteSqlite(root.Path() + "damaged.db", c.script);
            bytes = ReadFile(root.Path() + "damaged.db");
        }
        backup.AddFile(kDomain, kRecordingsPath, bytes);
        backup.AddFile(kDomain, "Media/Recordings/a.m4a", "audio");
        backup.Finish();
        const PlistPtr memos = AnalyzedBackup(backup.Path()).Content(kContentVoiceMemos);
        if (c.expected == nullptr) {
            EXPECT_EQ(nullptr, memos);
            continue;
        }
        ASSERT_EQ(std::vector<std::string>{c.expected}, Names(memos));
        EXPECT_EQ(c.duration, DictString(Item(memos, 0), "duration"));
    }
}

}  // namespace
