// Damaged manifests and plists never crash or hang discovery or the manifest readers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "backup_builder.h"
#include "discovery.h"
#include "manifest_db.h"
#include "mbdb.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Three entries in one domain with distinct paths. The hash and one property value hold bytes that
// are not printable, including a lone NUL, so the encoder and the reader must go by lengths rather
// than terminators.
std::vector<MbdbEntry> ThreeEntries() {
    std::vector<MbdbEntry> entries(3);
    const char* paths[] = {"Library/SMS/sms.db", "Library/Notes/notes.sqlite", "NoteStore.sqlite"};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].domain = "HomeDomain";
        entries[i].relativePath = paths[i];
        entries[i].dataHash = std::string("\x01\x02\x03", 3);
        entries[i].properties = {{"p", "v"}, {"q", std::string("\x00", 1)}};
    }
    return entries;
}

// Every cut of a valid manifest, inside any string field, the 40-byte block or a property,
// keeps exactly the records that lie wholly before the cut.
TEST(DamagedMbdbTest, EveryTruncationKeepsTheWholeRecordsBeforeIt) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kMbdb);
    const std::vector<MbdbEntry> entries = ThreeEntries();
    // recordEnds[i] is the encoded size of the first i + 1 entries, that is, the offset at which
    // record i ends in the full encoding.
    std::vector<size_t> recordEnds;
    for (size_t i = 1; i <= entries.size(); ++i) {
        recordEnds.push_back(EncodeMbdb({entries.begin(), entries.begin() + i}).size());
        // Each entry also gets a data file under its key, so within this test only the cut changes
        // between iterations.
        WriteFile(backup.Path() + Sha1FileKey(entries[i - 1].domain, entries[i - 1].relativePath),
                  "x");
    }
    const std::string whole = EncodeMbdb(entries);
    // The loop runs up to and including whole.size(), so the intact file is checked as well.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteFile(backup.Path() + "Manifest.mbdb", whole.substr(0, cut));
        Mbdb mbdb;
        const bool read = mbdb.ReadMBDB(backup.Path().c_str());
        // Reading succeeds once the six header bytes are present, the same length as the headers
        // in the cases below.
        EXPECT_EQ(cut >= 6, read);
        size_t whole_records = 0;
        while (whole_records < recordEnds.size() && recordEnds[whole_records] <= cut) ++whole_records;
        EXPECT_EQ(whole_records, mbdb.GetContentList().size());
    }
}

// A bad header must fail the read. A good header followed by lengths or counts that run past the
// end may read, but it must still give an empty content list.
TEST(DamagedMbdbTest, ForeignOrOverlongContent) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kMbdb);
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    } cases[] = {
        {"wrong magic", std::string("mbdx\x05\x00", 6), false},
        {"wrong version", std::string("mbdb\x04\x00", 6), false},
        {"empty", "", false},
        {"length past the end", std::string("mbdb\x05\x00\x7F\xFF" "abc", 11), true},
        {"property count past the end",
         EncodeMbdb(ThreeEntries()).substr(0, 6) + std::string("\x00\x01" "d" "\x00\x01" "p", 6) +
             std::string(3 * 2, '\xFF') + std::string(39, '\0') + "\xFF",
         true},
        {"garbage after header", std::string("mbdb\x05\x00", 6) + std::string(5000, '\xAB'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(backup.Path() + "Manifest.mbdb", c.bytes);
        Mbdb mbdb;
        EXPECT_EQ(c.read, mbdb.ReadMBDB(backup.Path().c_str()));
        EXPECT_TRUE(mbdb.GetContentList().empty());
    }
}

// The old file is removed first so each case starts from an empty database instead of adding
// tables to the previous one. sqlite3_exec runs every semicolon-separated statement, and return
// codes are deliberately not checked here.
void WriteDb(const std::string& path, const char* sql) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST(DamagedManifestDbTest, UnreadableDatabasesGiveAnEmptyReader) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    const std::string path = backup.Path() + "Manifest.db";
    const std::string key = Sha1FileKey("HomeDomain", "Library/SMS/sms.db");
    // The SMS file exists at its key, so a row naming that key has something to match.
    WriteFile(backup.FilePathOfKey(key), "sms");

    struct Case {
        const char* name;
        const char* sql;       // builds a real database when set
        std::string bytes;     // raw file otherwise
        bool read;
        // Files that are not databases, and databases without a Files table or without its flags
        // column, fail to read. Rows with null or wrong-typed values read successfully but yield
        // no records.
        size_t records;
    } cases[] = {
        {"empty file", nullptr, "", false, 0},
        {"garbage", nullptr, std::string(4096, '\x5A'), false, 0},
        {"truncated header", nullptr, std::string("SQLite format 3\0", 16) + "xx", false, 0},
        {"no Files table", "CREATE TABLE Other(a);", "", false, 0},
        {"missing column", "CREATE TABLE Files(fileID, domain, relativePath);", "", false, 0},
        {"all null", "CREATE TABLE Files(fileID, domain, relativePath, flags);"
                     "INSERT INTO Files VALUES(NULL,NULL,NULL,NULL);", "", true, 0},
        {"wrong types", "CREATE TABLE Files(fileID, domain, relativePath, flags);"
                        "INSERT INTO Files VALUES(42, x'00ff', 3.5, 'many');", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sql != nullptr) {
            WriteDb(path, c.sql);
        } else {
            WriteFile(path, c.bytes);
        }
        // A fresh reader for each case, so no state carries over from one case to the next.
        ManifestDb db;
        EXPECT_EQ(c.read, db.ReadDb(backup.Path().c_str()));
        EXPECT_EQ(c.records, db.GetContentList().size());
    }

    // Wrong column types on a row whose file exists: read as text, null domain becomes "".
    const std::string sql = "CREATE TABLE Files(fileID, domain, relativePath, flags);"
                            "INSERT INTO Files VALUES('" + key + "', NULL, 'Library/SMS/sms.db', 'x');";
    // This row has a real key but a NULL domain and text flags. It is still expected to resolve to
    // one SMS key, with domain "" and flags 0.
    WriteDb(path, sql.c_str());
    ManifestDb db;
    ASSERT_TRUE(db.ReadDb(backup.Path().c_str()));
    ASSERT_EQ(1u, db.KeysOf(DeviceFile::kSms).size());
    EXPECT_EQ("", db.GetContentList().front().domain);
    EXPECT_EQ(0, db.GetContentList().front().flags);
}

TEST(DamagedPlistTest, DeviceInfoSurvivesBrokenPlists) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    backup.Finish();
    // Every key holds a value of a different type from the one the reader takes, so none of them
    // should be stored.
    PlistDict wrongTypes;
    wrongTypes.Integer("Device Name", 1).Bool("Serial Number", true)
        .String("Last Backup Date", "yesterday").String("IsEncrypted", "yes")
        .String("Date", "today").Integer("Lockdown", 3);
    // A plist whose root is an array, used for the non-dictionary case and freed at the end.
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("Device Name"));

    struct Case {
        const char* name;
        std::string info;
        std::string manifest;
    } cases[] = {
        {"garbage", std::string(300, '\x01'), "bplist00\xFF\xFF\xFF"},
        {"truncated binary", "bplist00\xD1\x01\x02", "<?xml version=\"1.0\"?><plist><dict><key>"},
        {"empty", "", ""},
    };
    // The ASSERT_NE inside the lambda returns only from the lambda. Every device it creates is
    // released with FreeBackupDevice.
    auto check = [&](const char* name) {
        SCOPED_TRACE(name);
        BackupDevice* device = NewBackupDevice(backup.Path().c_str());
        ASSERT_NE(nullptr, device);
        StoreBackupDeviceInfo(device);
        EXPECT_EQ(nullptr, device->deviceName);
        EXPECT_EQ(nullptr, device->serialNumber);
        EXPECT_EQ(nullptr, device->lastBackupDate);
        EXPECT_EQ(0, device->isEncrypted);
        FreeBackupDevice(device);
    };
    for (const Case& c : cases) {
        WriteFile(backup.Path() + "Info.plist", c.info);
        WriteFile(backup.Path() + "Manifest.plist", c.manifest);
        check(c.name);
    }
    // One plist is written as binary and the other as XML, so both encodings face the wrong-typed
    // keys.
    WritePlist(backup.Path() + "Info.plist", wrongTypes.Get(), PlistEncoding::kBinary);
    WritePlist(backup.Path() + "Manifest.plist", wrongTypes.Get(), PlistEncoding::kXml);
    check("keys of the wrong type");
    WritePlist(backup.Path() + "Info.plist", array, PlistEncoding::kBinary);
    WritePlist(backup.Path() + "Manifest.plist", array, PlistEncoding::kXml);
    check("root is not a dictionary");
    plist_free(array);
}

}  // namespace
