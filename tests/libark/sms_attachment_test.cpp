// Message attachments: names from the attachment tables of both layouts, backed-up copies found
// through either manifest, caching, damaged databases and real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "read_unchanged.h"
#include "sms_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// AssetSeen flattens one attachment dict so whole lists can be compared with EXPECT_EQ.
struct AssetSeen {
    std::string fileName, path;
    int64_t size, type;
    std::string queryPath;
};

bool operator==(const AssetSeen& a, const AssetSeen& b) {
    return a.fileName == b.fileName && a.path == b.path && a.size == b.size && a.type == b.type &&
           a.queryPath == b.queryPath;
}

// Printing lets a failed EXPECT_EQ show both lists field by field.
std::ostream& operator<<(std::ostream& out, const AssetSeen& a) {
    return out << "{" << a.fileName << "," << a.path << "," << a.size << "," << a.type << ","
               << a.queryPath << "}";
}

// Besides collecting the fields, each dict's keys are checked in order against the fixed shape.
std::vector<AssetSeen> AssetsOf(const PlistPtr& list) {
    std::vector<AssetSeen> seen;
    for (uint32_t i = 0; i < ArraySize(list); ++i) {
        plist_t a = Item(list, i);
        EXPECT_EQ((std::vector<std::string>{"file_name", "path", "size", "type", "query_path"}),
                  DictKeys(a));
        seen.push_back({DictString(a, "file_name"), DictString(a, "path"), DictUInt(a, "size"),
                        DictUInt(a, "type"), DictString(a, "query_path")});
    }
    return seen;
}

SmsAttachmentRow Attachment(std::optional<std::string> fileName,
                            std::optional<std::string> mimeType) {
    SmsAttachmentRow row;
    row.fileName = std::move(fileName);
    row.mimeType = std::move(mimeType);
    return row;
}

// Builds one message from handle "+1" plus the given attachment rows, in the current layout unless
// one is given.
SmsDbRows WithAttachments(std::vector<SmsAttachmentRow> attachments,
                          SmsLayout layout = SmsLayout::kCurrent) {
    SmsDbRows rows;
    rows.layout = layout;
    rows.messages.resize(1);
    rows.messages[0].handle = "+1";
    rows.attachments = std::move(attachments);
    return rows;
}

// Every TEST_P runs once per manifest format, each run with its own temp root.
class SmsAttachmentTest : public ::testing::TestWithParam<ManifestFormat> {
protected:
    bool IsManifestDb() const { return GetParam() == ManifestFormat::kDb; }

    TempDir root_;
};

// Stored names: "~/Library/SMS/Attachments/..."; the files lie in the media domain.
TEST_P(SmsAttachmentTest, ListsResolvedAttachmentsNumberedByPosition) {
    BackupBuilder backup(root_.Path(), "b", GetParam());
    // B.png gets no file in the backup, so it is the unresolved asset both formats must deal with.
    AddSmsDb(
        backup, "HomeDomain",
        WithAttachments({Attachment("~/Library/SMS/Attachments/ab/01/A.jpeg", "image/jpeg"),
                         Attachment("~/Library/SMS/Attachments/cd/02/B.png", "image/png"),
                         Attachment("~/Library/SMS/Attachments/ef/03/C", std::nullopt),
                         Attachment("~/Library/SMS/Attachments/0a/04/D.mov", "video/quicktime")}));
    // "jpeg!" is 5 bytes, the size expected for IMG_1.
    const std::string a =
        backup.AddFile("MediaDomain", "Library/SMS/Attachments/ab/01/A.jpeg", "jpeg!");
    const std::string c = backup.AddFile("MediaDomain", "Library/SMS/Attachments/ef/03/C", "cc");
    // A zero-byte file is still listed, with size 0.
    const std::string d = backup.AddFile("MediaDomain", "Library/SMS/Attachments/0a/04/D.mov", "");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());

    // Manifest.mbdb backups keep the unresolved second asset, so its number is skipped.
    const std::vector<AssetSeen> expected = {
        {"IMG_1.jpeg", backup.FilePathOfKey(a), 5, 0, "Library/SMS/Attachments/ab/01/A.jpeg"},
        {IsManifestDb() ? "IMG_2" : "IMG_3", backup.FilePathOfKey(c), 2, 1,
         "Library/SMS/Attachments/ef/03/C"},
        {IsManifestDb() ? "IMG_3.mov" : "IMG_4.mov", backup.FilePathOfKey(d), 0, 1,
         "Library/SMS/Attachments/0a/04/D.mov"},
    };
    EXPECT_EQ(expected, AssetsOf(analyzed.Content(kContentMessageAttachments)));
}

// A null name and names that are only a prefix ("~/", "/var/mobile/") hold no path and are
// skipped. The older-layout database is read too, and its asset continues the numbering as IMG_2.
TEST_P(SmsAttachmentTest, OlderLayoutAndNamesTooShortToHoldAPath) {
    BackupBuilder backup(root_.Path(), "b", GetParam());
    AddSmsDb(backup, "HomeDomain",
             WithAttachments({Attachment(std::nullopt, "image/png"), Attachment("~/", "image/png"),
                              Attachment("~/Library/x.gif", "image/gif")}));
    AddSmsDb(backup, "AppDomain-older",
             WithAttachments({Attachment("/var/mobile/", "image/png"),
                              Attachment("/var/mobile/Library/y.jpg", "image/jpeg")},
                             SmsLayout::kMadrid));
    // Both prefixes lead to the same MediaDomain path: "~/Library/x.gif" and
    // "/var/mobile/Library/y.jpg" become "Library/x.gif" and "Library/y.jpg".
    const std::string x = backup.AddFile("MediaDomain", "Library/x.gif", "x");
    const std::string y = backup.AddFile("MediaDomain", "Library/y.jpg", "yy");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());

    const std::vector<AssetSeen> expected = {
        {"IMG_1.gif", backup.FilePathOfKey(x), 1, 0, "Library/x.gif"},
        {"IMG_2.jpg", backup.FilePathOfKey(y), 2, 0, "Library/y.jpg"},
    };
    EXPECT_EQ(expected, AssetsOf(analyzed.Content(kContentMessageAttachments)));
}

TEST_P(SmsAttachmentTest, NoAttachmentOrNoneResolvedGivesNull) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "attachment missing from the backup" : "no attachment rows");
        // The root is shared by both rounds, so each gets its own folder name.
        BackupBuilder backup(root_.Path(), listed ? "listed" : "none", GetParam());
        AddSmsDb(backup, "HomeDomain",
                 WithAttachments(listed ? std::vector<SmsAttachmentRow>{Attachment(
                                              "~/Library/gone.jpg", "image/jpeg")}
                                        : std::vector<SmsAttachmentRow>{}));
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        const PlistPtr list = analyzed.Content(kContentMessageAttachments);
        // A Manifest.mbdb backup keeps the unresolved asset and lists nothing of it.
        if (listed && !IsManifestDb()) {
            ASSERT_NE(nullptr, list);
            EXPECT_EQ(0u, ArraySize(list));
        } else {
            EXPECT_EQ(nullptr, list);
        }
    }
}

// Read until assets are found, then kept: a later change of the database is not seen.
TEST_P(SmsAttachmentTest, ReadsUntilItHoldsAssetsThenKeepsThem) {
    BackupBuilder backup(root_.Path(), "b", GetParam());
    const std::string key = AddSmsDb(backup, "HomeDomain", WithAttachments({}));
    backup.AddFile("MediaDomain", "Library/a.jpg", "a");
    backup.AddFile("MediaDomain", "Library/b.jpg", "b");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    // This null is not cached; the next call reads the database again.
    EXPECT_EQ(nullptr, analyzed.Content(kContentMessageAttachments));

    WriteSmsDb(backup.FilePathOfKey(key),
               WithAttachments({Attachment("~/Library/a.jpg", "image/jpeg")}));
    // The rewrite lands on the backup's own copy of sms.db, reached through the key AddSmsDb
    // returned.
    EXPECT_EQ(1u, ArraySize(analyzed.Content(kContentMessageAttachments)));

    WriteSmsDb(backup.FilePathOfKey(key),
               WithAttachments({Attachment("~/Library/a.jpg", "image/jpeg"),
                                Attachment("~/Library/b.jpg", "image/jpeg")}));
    const PlistPtr again = analyzed.Content(kContentMessageAttachments);
    ASSERT_EQ(1u, ArraySize(again));
    EXPECT_EQ("Library/a.jpg", DictString(Item(again, 0), "query_path"));
}

std::string FormatName(const ::testing::TestParamInfo<ManifestFormat>& param) {
    // The name becomes the instance suffix in test names, such as
    // BothManifests/SmsAttachmentTest.X/ManifestDb.
    return param.param == ManifestFormat::kDb ? "ManifestDb" : "Mbdb";
}

INSTANTIATE_TEST_SUITE_P(BothManifests, SmsAttachmentTest,
                         ::testing::Values(ManifestFormat::kMbdb, ManifestFormat::kDb), FormatName);

TEST(SmsAttachmentDamagedTest, DamagedDatabasesNeverBreakTheReader) {
    const std::string huge = "~/Library/" + std::string(1 << 20, 'h') + ".jpg";
    const struct {
        const char* name;
        std::string script;  // empty: bytes are written as they stand
        std::string bytes;
        // UINT32_MAX in listed means a null result is expected.
        uint32_t listed;  // UINT32_MAX: null
    } cases[] = {
        {"garbage", "", std::string(3000, '\x5A'), UINT32_MAX},
        {"truncated", "", std::string("SQLite format 3\0", 16) + std::string(84, '\0'), UINT32_MAX},
        {"no attachment table", "create table message (text);", "", UINT32_MAX},
        {"attachment table without its columns", "create table attachment (guid);", "", UINT32_MAX},
        {"nulls",
         "create table attachment (filename, mime_type); insert into attachment values"
         " (null, null);",
         "", UINT32_MAX},
        {"wrong types",
         "create table attachment (filename, mime_type); insert into attachment values"
         " (x'7e2f4c6962726172792f612e6a7067', 7), (12345, x'00');",
         "", 1},
        {"huge name",
         "create table attachment (filename, mime_type); insert into attachment values ('" + huge +
             "', 'image/jpeg');",
         "", UINT32_MAX},
    };
    TempDir root;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string folder =
            DamagedSmsBackup(root.Path(), "b" + std::to_string(i), cases[i].script, cases[i].bytes);
        // ReadUnchanged also fails the test if reading changed any file of the folder.
        const PlistPtr list = ReadUnchanged(folder, kContentMessageAttachments);
        if (cases[i].listed == UINT32_MAX) {
            EXPECT_EQ(nullptr, list);
        } else {
            EXPECT_EQ(cases[i].listed, ArraySize(list));
        }
    }
}

// The real database at the path the reader expects, with a file at each attachment's path.
TEST(RealSmsAttachmentTest, RealDatabasesResolveTheirAttachments) {
    const struct {
        const char* name;
        const char* relativePath;
        const char* fileName;
        int64_t type;
    } cases[] = {
        {"ios-backup-parser/messages.1.sms.db", "Library/SMS/Attachments/aa/00/FX-GUID/photo.jpg",
         "IMG_1.jpg", 0},
        {"plaso/imessage_chat.db",
         "Library/Messages/Attachments/89/09/04804C3D-B31B-4C07-B3A3-BA3B39694B96/sslsplit.der",
         "IMG_1.der", 1},
    };
    // The real databases live outside the repository, so the test is skipped rather than failed
    // when they are absent.
    if (!std::filesystem::exists(QUILLMARK_REALDATA_DIR)) {
        GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    }
    TempDir root;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        BackupBuilder backup(root.Path(), "b" + std::to_string(i), ManifestFormat::kDb);
        backup.AddFileFrom("HomeDomain", kSmsDbPath,
                           std::string(QUILLMARK_REALDATA_DIR) + "/" + cases[i].name);
        // "bytes" is 5 bytes, the size each expectation holds.
        const std::string key = backup.AddFile("MediaDomain", cases[i].relativePath, "bytes");
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        // Each real database has one resolvable attachment here, numbered 1 and given its stored
        // name's extension.
        const std::vector<AssetSeen> expected = {{cases[i].fileName, backup.FilePathOfKey(key), 5,
                                                  cases[i].type, cases[i].relativePath}};
        EXPECT_EQ(expected, AssetsOf(analyzed.Content(kContentMessageAttachments)));
    }
}

}  // namespace
