/*
 * Checks the voice-memo list that AnalyzedBackup builds from the older Recordings.db store and the
 * newer CloudRecordings.db store. Each test writes a store with the fixture writers, adds it and
 * its audio files to a fresh backup through BackupBuilder, and calls Finish to write the manifest.
 * Only then does it read kContentVoiceMemos and compare names, titles, dates, sizes and flags.
 * Together the tests cover both manifest formats, both store places, memos listed by both stores,
 * how audio files are matched, what is cached between calls, and damaged stores.
 */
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

// This is the older store's path inside kDomain. The damaged-database test also writes raw bytes
// here.
constexpr const char* kRecordingsPath = "Media/Recordings/Recordings.db";
constexpr const char* kDomain = "MediaDomain";
// Under UTC, the date 700000000.75 reads as "2023-03-08 20:26:40". That is 700000000 whole seconds
// after 2001-01-01 00:00:00, with the .75 dropped. The duration 125.9 reads as "00:02:05", so the
// fraction is cut, not rounded.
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
    // The source is written one folder above the backup, so it never becomes a backup file itself;
    // only the copy made by AddFileFrom does.
    const std::string source = backup.Path() + "../recordings.db";
    WriteRecordingsDb(source, rows);
    // Returning the stored file's path lets a test rewrite the backup's copy in place, as the
    // caching test does.
    return backup.FilePathOfKey(backup.AddFileFrom(kDomain, kRecordingsPath, source));
}

// Names keeps the array's order, so tests also check the order in which memos are listed.
std::vector<std::string> Names(const PlistPtr& array) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < ArraySize(array); ++i) {
        names.push_back(DictString(Item(array, i), "name"));
    }
    return names;
}

// Of the eight rows, only the two whose audio file is in the backup and holds bytes are listed.
// empty.m4a has a zero-byte file and lost.m4a has none. The folder path, "noslash", the empty path
// and the default row have no file added.
TEST(RecordingTest, ListsMemosWithNonEmptyAudioFilesForBothManifests) {
    // Dates are formatted in the local zone, so UTC pins the expected strings.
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
        // The key is kept so the listed path can be compared with the stored file's real path.
        const std::string key = backup.AddFile(kDomain, "Media/Recordings/memo 1.m4a", "AAAA");
        backup.AddFile(kDomain, "Media/Recordings/unlabelled.m4a", "BB");
        backup.AddFile(kDomain, "Media/Recordings/empty.m4a", "");
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        const PlistPtr memos = analyzed.Content(kContentVoiceMemos);
        // ASSERT stops here so the Item calls below never read past a short list.
        ASSERT_EQ((std::vector<std::string>{"memo 1.m4a", "unlabelled.m4a"}), Names(memos));
        plist_t first = Item(memos, 0);
        // Both the key order and the key set are part of the result's shape.
        EXPECT_EQ((std::vector<std::string>{"date", "title", "duration", "name", "path", "size",
                                            "deleted", "folder"}),
                  DictKeys(first));
        EXPECT_EQ(0, DictUInt(first, "deleted"));
        // The .75 seconds of the row's date are dropped.
        EXPECT_EQ("2023-03-08 20:26:40", DictString(first, "date"));
        EXPECT_EQ("Lecture", DictString(first, "title"));
        EXPECT_EQ("00:02:05", DictString(first, "duration"));
        EXPECT_EQ(backup.FilePathOfKey(key), DictString(first, "path"));
        // The size is the stored file's length: "AAAA" is 4 bytes.
        EXPECT_EQ(4, DictUInt(first, "size"));
        // A memo with no label gets an empty title, not a missing one.
        EXPECT_EQ("", DictString(Item(memos, 1), "title"));
        EXPECT_EQ(2, DictUInt(Item(memos, 1), "size"));
    }
}

// CloudRecordings.db in MediaDomain (iOS 12 to 16) and in the voice-memo app group (iOS 17 on):
// the audio lies beside the store under the base name of ZPATH, whole path or bare name.
TEST(RecordingTest, CloudStoresInBothPlaces) {
    ScopedTimeZone utc("UTC");
    const struct {
        const char* name;
        const char* domain;
        const char* folder;
        CloudRecordingsLayout layout;
    } places[] = {
        {"iOS 12 to 16", kDomain, "Media/Recordings", CloudRecordingsLayout::kFirst},
        {"iOS 17 on", "AppDomainGroup-group.com.apple.VoiceMemos.shared", "Recordings",
         CloudRecordingsLayout::kCurrent},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // Only the current layout stores a title, a deleted mark and folders, so several
        // expectations depend on this flag.
        const bool current = place.layout == CloudRecordingsLayout::kCurrent;
        TempDir root;
        BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
        // Whole-path case: only the base name "20230308 whole.m4a" is used to find the audio
        // beside the store.
        CloudRecordingRow whole{700000000, 61.5, "/var/mobile/Media/Recordings/20230308 whole.m4a",
                                "Interview", "Interview title", std::nullopt};
        // Bare-name case: the only row with a value in the last field, which the current layout
        // reports as deleted.
        CloudRecordingRow bare{700000100, 5, "20230308 bare.m4a", "", "Typed title", 700000200};
        // The folder is set apart from the initializer; only the current layout writes it.
        whole.folder = "Lectures";
        // No audio is added for this row, so it must not be listed.
        CloudRecordingRow lost{700000200, 5, "20230308 lost.m4a", "Lost", std::nullopt,
                               std::nullopt};
        const std::string source = root.Path() + "cloud.db";
        WriteCloudRecordingsDb(source, {whole, bare, lost}, place.layout);
        const std::string folder = place.folder;
        backup.AddFileFrom(place.domain, folder + "/CloudRecordings.db", source);
        const std::string wholeKey =
            backup.AddFile(place.domain, folder + "/20230308 whole.m4a", "AAAA");
        backup.AddFile(place.domain, folder + "/20230308 bare.m4a", "BBB");
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        const PlistPtr memos = analyzed.Content(kContentVoiceMemos);
        // Rows come out in store order, with the memo lacking audio left out.
        ASSERT_EQ((std::vector<std::string>{"20230308 whole.m4a", "20230308 bare.m4a"}),
                  Names(memos));
        plist_t first = Item(memos, 0);
        EXPECT_EQ("2023-03-08 20:26:40", DictString(first, "date"));
        // 61.5 seconds reads as "00:01:01", with the fraction cut.
        EXPECT_EQ("00:01:01", DictString(first, "duration"));
        // When both a label and a title are set, the label wins.
        EXPECT_EQ("Interview", DictString(first, "title"));
        EXPECT_EQ(backup.FilePathOfKey(wholeKey), DictString(first, "path"));
        // The size is the length of "AAAA", the file added under wholeKey.
        EXPECT_EQ(4, DictUInt(first, "size"));
        EXPECT_EQ(0, DictUInt(first, "deleted"));
        plist_t second = Item(memos, 1);
        // An empty label gives way to the title; the first stores had neither title nor bin.
        EXPECT_EQ(current ? "Typed title" : "", DictString(second, "title"));
        EXPECT_EQ(current ? 1 : 0, DictUInt(second, "deleted"));
        // Folders came later: the first stores have no folder table.
        EXPECT_EQ(current ? "Lectures" : "", DictString(first, "folder"));
        // The bare row has no folder, so it stays empty even in the current layout.
        EXPECT_EQ("", DictString(second, "folder"));
    }
}

// Devices of iOS 12 to 16 keep both stores, which list the same memos: each is shown once.
TEST(RecordingTest, OlderAndNewerStoreTogetherListEachMemoOnce) {
    ScopedTimeZone utc("UTC");
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    AddRecordingsDb(backup, {Memo("/var/mobile/Media/Recordings/both.m4a", "Old label"),
                             Memo("/var/mobile/Media/Recordings/old only.m4a")});
    const std::string source = root.Path() + "cloud.db";
    // "both.m4a" in the cloud store has the same base name as the older store's whole path, so the
    // two rows count as one memo.
    WriteCloudRecordingsDb(source, {{1, 1, "both.m4a", "New label", std::nullopt, std::nullopt},
                                    {2, 1, "new only.m4a", "", std::nullopt, std::nullopt}});
    backup.AddFileFrom(kDomain, "Media/Recordings/CloudRecordings.db", source);
    for (const char* name : {"both.m4a", "old only.m4a", "new only.m4a"}) {
        backup.AddFile(kDomain, std::string("Media/Recordings/") + name, "data");
    }
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    const PlistPtr memos = analyzed.Content(kContentVoiceMemos);
    // The older store's memos come first, then the cloud store adds only the names not seen yet.
    EXPECT_EQ((std::vector<std::string>{"both.m4a", "old only.m4a", "new only.m4a"}),
              Names(memos));
    // The kept entry is the older store's, so its label "Old label" wins over "New label".
    EXPECT_EQ("Old label", DictString(Item(memos, 0), "title"));
}

// With Manifest.mbdb, a memo's audio is the first manifest record whose path contains the file
// name. In case one, "old memo.m4a" precedes the exact path, so the size is that of "first" (5),
// not "exact!" (6). In case two, the first match is empty, so the memo is dropped even though an
// exact match follows.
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
            // When no memo is listed, the result is null, not an empty array.
            EXPECT_EQ(nullptr, memos);
            continue;
        }
        ASSERT_EQ(1u, ArraySize(memos));
        EXPECT_EQ(c.size, DictUInt(Item(memos, 0), "size"));
    }
}

// With Manifest.db, "/var/mobile/" or "/private/var" is cut from ZPATH and the rest must equal a
// stored relative path. "/var/mobile/c.m4a" leaves "c.m4a", which does not equal
// "Media/Recordings/c.m4a".
TEST(RecordingTest, ManifestDbLooksUpThePathBelowTheHomeFolderExactly) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    AddRecordingsDb(backup, {Memo("/var/mobile/Media/Recordings/a.m4a"),
                             Memo("/private/var/Media/Recordings/b.m4a"), Memo("/var/mobile/c.m4a"),
                             Memo("/short/d.m4a")});
    backup.AddFile(kDomain, "Media/Recordings/a.m4a", "a");
    backup.AddFile(kDomain, "/Media/Recordings/b.m4a", "b");  // less "/private/var"
    backup.AddFile(kDomain, "Media/Recordings/c.m4a", "c");   // contains the name only
    // The name matches, but "/short/" is not a prefix the reader removes, so d.m4a is not listed.
    backup.AddFile(kDomain, "d.m4a", "d");
    backup.Finish();
    EXPECT_EQ((std::vector<std::string>{"a.m4a", "b.m4a"}),
              Names(AnalyzedBackup(backup.Path()).Content(kContentVoiceMemos)));
}

// An empty result is not cached, so the next call reads the store again. Once memos were found,
// they are kept even after the store is overwritten with non-SQLite bytes.
TEST(RecordingTest, KeepsWhatItFoundAndReadsAgainWhenItKeptNothing) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    // An empty row list gives a valid store with no memos.
    const std::string dbPath = AddRecordingsDb(backup, {});
    backup.AddFile(kDomain, "Media/Recordings/a.m4a", "a");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    EXPECT_EQ(nullptr, analyzed.Content(kContentVoiceMemos));
    // The rewrite happens in place, at the path the backup already lists.
    WriteRecordingsDb(dbPath, {Memo("/var/mobile/Media/Recordings/a.m4a")});
    EXPECT_EQ(std::vector<std::string>{"a.m4a"}, Names(analyzed.Content(kContentVoiceMemos)));
    // "gone" is no SQLite file, so the unchanged answer can only come from what was kept.
    WriteFile(dbPath, "gone");
    EXPECT_EQ(std::vector<std::string>{"a.m4a"}, Names(analyzed.Content(kContentVoiceMemos)));
}

TEST(RecordingTest, DamagedDatabasesNeverBreakTheReader) {
    const std::string schema = RecordingsSchema();
    // This 1 MiB label checks that a huge text is read without failing.
    const std::string longName(1 << 20, 'n');
    struct Case {
        const char* name;
        std::string script;
        // rawBytes means the script is the file's bytes as they stand; otherwise WriteSqlite runs
        // it to build a real database.
        bool rawBytes;
        const char* expected;  // the one name listed, or null for no list
        const char* duration;
    };
    // The -40 duration reads as "00:00:00". A 9e99 duration reads as "596523:14:07", which is
    // 2147483647 seconds (596523*3600 + 14*60 + 7).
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
            // The database is built outside the backup and then added as plain bytes, so every
            // case goes through the same AddFile call.
            WriteSqlite(root.Path() + "damaged.db", c.script);
            bytes = ReadFile(root.Path() + "damaged.db");
        }
        backup.AddFile(kDomain, kRecordingsPath, bytes);
        // A non-empty audio file always exists, so only the database decides whether a memo is
        // listed.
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
