// Reading a backup never changes it: no journal, -wal or -shm file, no byte touched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "backup_builder.h"
#include "discovery.h"
#include "manifest_db.h"
#include "mbdb.h"
#include "sqlite_db.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

void SetWalMode(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST(ReadOnlyTest, DiscoveryAndManifestReadingLeaveTheBackupAsItWas) {
    TempDir root;
    ScopedEnv env("QUILLMARK_BACKUP_ROOT", root.Path().c_str());
    BackupBuilder db(root.Path(), "db", ManifestFormat::kDb);
    db.AddFile("HomeDomain", "Library/SMS/sms.db", "sms");
    db.Finish();
    BackupBuilder wal(root.Path(), "wal", ManifestFormat::kDb);
    wal.AddFile("HomeDomain", "Library/SMS/sms.db", "sms");
    wal.Finish();
    SetWalMode(wal.Path() + "Manifest.db");
    // Offset 18 of an SQLite header is the write version, and 2 means WAL. This proves the switch
    // took effect before the snapshot, so the reader really faces a WAL-mode Manifest.db.
    ASSERT_EQ(2, ReadFile(wal.Path() + "Manifest.db")[18]);  // header says WAL
    BackupBuilder mbdb(root.Path(), "mbdb", ManifestFormat::kMbdb);
    mbdb.AddFile("HomeDomain", "Library/SMS/sms.db", "sms");
    mbdb.Finish();

    const auto before = SnapshotFolder(root.Path());
    BackupDevice* head = GetBackupDeviceList();
    for (BackupDevice* device = head; device != nullptr; device = device->next) {
        // Type 1 devices go to the Manifest.db reader; every other device goes to the
        // Manifest.mbdb reader.
        if (device->manifestType == 1) {
            ManifestDb reader;
            EXPECT_TRUE(reader.ReadDb(device->backupPath));
            // Streaming the path names which of the two Manifest.db backups failed.
            EXPECT_EQ(1u, reader.KeysOf(DeviceFile::kSms).size()) << device->backupPath;
        } else {
            Mbdb reader;
            EXPECT_TRUE(reader.ReadMBDB(device->backupPath));
            EXPECT_EQ(1u, reader.KeysOf(DeviceFile::kSms).size());
        }
    }
    // The list is freed before the second snapshot, so the comparison covers the whole read cycle.
    FreeBackupDevice(head);
    EXPECT_EQ(before, SnapshotFolder(root.Path()));
}

// Space, question mark, equals, hash and percent are each percent-encoded, while slashes stay. For
// example, "a b" becomes "a%20b" and "?mode=rwc" cannot turn into a URI parameter. The only
// parameter is immutable=1, which tells SQLite the file will not change.
TEST(ReadOnlyTest, UriEscapesEveryCharacterThatCouldChangeItsMeaning) {
    EXPECT_EQ("file:/tmp/a%20b%3Fmode%3Drwc%23x%25/Manifest.db?immutable=1",
              ReadOnlyDatabaseUri("/tmp/a b?mode=rwc#x%/Manifest.db"));
}

TEST(ReadOnlyTest, OddFolderNamesStillOpen) {
    TempDir root;
    // This folder name holds every character the URI must escape; unescaped, it would cut the path
    // short or add parameters.
    BackupBuilder backup(root.Path(), "a b?mode=rw#%&c", ManifestFormat::kDb);
    backup.AddFile("HomeDomain", "Library/SMS/sms.db", "sms");
    backup.Finish();
    const auto before = SnapshotFolder(root.Path());
    ManifestDb reader;
    EXPECT_TRUE(reader.ReadDb(backup.Path().c_str()));
    EXPECT_EQ(1u, reader.KeysOf(DeviceFile::kSms).size());
    EXPECT_EQ(before, SnapshotFolder(root.Path()));
}

}  // namespace
