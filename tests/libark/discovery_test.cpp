/*
 * Tests backup discovery through libArk's exported service table. Each fixture test points the
 * backup-root variable at a fresh temporary folder and builds backup folders there with the
 * builder helpers. It then asks the service for its linked list of BackupDevice records, checks
 * the fields and hands the list back to the service's free slot. Member order in the fixture does
 * the setup: the folder exists before the override that names it, and the Service is made only
 * after both. Separate tests check how environment variables choose the root, and that every table
 * slot is filled and accepts null when freeing.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "backup_root.h"
#include "libark.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Reaches libArk only through its exported service table, as the program does.
class Service {
public:
    // The Service owns the table from construction to destruction. List and Free index it by the
    // exported slot constants and cast the untyped slot to the matching function type before
    // calling it.
    Service() : table_(CreateDataRecoveryService()) {}
    ~Service() { FreeiDeviceBackupService(table_); }
    BackupDevice* List() const {
        return reinterpret_cast<ArkGetBackupDeviceListFn>(table_[kArkSlotGetBackupDeviceList])();
    }
    void Free(BackupDevice* head) const {
        reinterpret_cast<ArkFreeBackupDeviceFn>(table_[kArkSlotFreeBackupDevice])(head);
    }
    void** Table() const { return table_; }

private:
    void** table_;
};

// Maps a null field to "<null>" so that an unset field and an empty string compare as different
// values. The Lockdown test relies on this to tell a kept empty name from a missing product name.
std::string Field(const char* text) { return text != nullptr ? text : "<null>"; }

// Keeps the order of the next chain, so callers can compare order as well as count; a null head
// gives an empty vector.
std::vector<const BackupDevice*> ToVector(const BackupDevice* head) {
    std::vector<const BackupDevice*> devices;
    for (; head != nullptr; head = head->next) devices.push_back(head);
    return devices;
}

// Compares the whole path, trailing slash included, so callers must pass the folder name with its
// slash; returns the first match or null.
const BackupDevice* FindByPath(const BackupDevice* head, const std::string& path) {
    for (; head != nullptr; head = head->next) {
        if (path == head->backupPath) return head;
    }
    return nullptr;
}

class DiscoveryTest : public ::testing::Test {
protected:
    // rootEnv_ reads root_.Path() here. That works because root_ is declared first and so is
    // constructed first, whatever order the initializer list is written in.
    DiscoveryTest() : rootEnv_("QUILLMARK_BACKUP_ROOT", root_.Path().c_str()) {}
    TempDir root_;
    ScopedEnv rootEnv_;
    // Declared last, so the table is created after the root variable is set and is freed before
    // the variable is restored and the folder removed.
    Service service_;
};

TEST(ServiceTableTest, FillsEverySlotAndFreesNull) {
    Service service;
    ASSERT_NE(nullptr, service.Table());
    // Slots are numbered from 0 up to, but not including, kArkSlotCount.
    for (int slot = 0; slot < kArkSlotCount; ++slot) EXPECT_NE(nullptr, service.Table()[slot]);
    // Both free entry points must accept null without effect.
    service.Free(nullptr);
    FreeiDeviceBackupService(nullptr);
}

TEST(BackupRootTest, EnvironmentDecidesTheRoot) {
    struct Case {
        const char* root;
        const char* data;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/b", "/d", "/h", "/srv/b/"},
        {"/srv/b/", nullptr, "/h", "/srv/b/"},
        {"", "/d", "/h", "/d/MobileSync/Backup/"},
        {nullptr, "", "/h", "/h/.local/share/MobileSync/Backup/"},
        {nullptr, nullptr, "/h/", "/h/.local/share/MobileSync/Backup/"},
        {"", "", nullptr, ""},
    };
    // A non-empty root variable wins and gains a trailing slash only when it lacks one, so
    // "/srv/b/" stays "/srv/b/". An empty value counts as unset and falls through to the data home
    // plus "/MobileSync/Backup/", then to HOME plus "/.local/share/MobileSync/Backup/" without
    // doubling HOME's own slash. With nothing usable the answer is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // All three variables are set in every case, null included, and the guards restore them at
        // the end of each pass, so no value carries into the next case.
        ScopedEnv root("QUILLMARK_BACKUP_ROOT", c.root);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(c.expected, GetBackupRoot());
        // The exported copy says the same to callers of the library.
        char* folder = GetBackupRootFolder();
        EXPECT_EQ(c.expected, std::string(folder != nullptr ? folder : ""));
        EXPECT_EQ(*c.expected == '\0', folder == nullptr);
        std::free(folder);
    }
}

// Only a regular file named Manifest.db or Manifest.mbdb makes a folder a backup. A folder with
// only Info.plist, a plain file at the root and a directory named Manifest.db are skipped, leaving
// three entries. manifestType is 1 for Manifest.db alone and 0 whenever Manifest.mbdb is there, so
// the mbdb format wins when both exist.
TEST_F(DiscoveryTest, ListsOnlyFoldersWithAManifest) {
    BackupBuilder db(root_.Path(), "only-db", ManifestFormat::kDb);
    db.Finish();
    BackupBuilder mbdb(root_.Path(), "only-mbdb", ManifestFormat::kMbdb);
    mbdb.Finish();
    BackupBuilder both(root_.Path(), "both", ManifestFormat::kDb);
    both.Finish();
    WriteFile(both.Path() + "Manifest.mbdb", EncodeMbdb({}));
    MakeDirs(root_.Path() + "neither");
    WriteFile(root_.Path() + "neither/Info.plist", "");
    WriteFile(root_.Path() + ".DS_Store", "not a folder");
    MakeDirs(root_.Path() + "folder-named-manifest/Manifest.db");

    BackupDevice* head = service_.List();
    EXPECT_EQ(3u, ToVector(head).size());
    const BackupDevice* onlyDb = FindByPath(head, root_.Path() + "only-db/");
    const BackupDevice* onlyMbdb = FindByPath(head, root_.Path() + "only-mbdb/");
    const BackupDevice* withBoth = FindByPath(head, root_.Path() + "both/");
    ASSERT_TRUE(onlyDb && onlyMbdb && withBoth);
    EXPECT_EQ(1, onlyDb->manifestType);
    EXPECT_EQ(0, onlyMbdb->manifestType);
    EXPECT_EQ(0, withBoth->manifestType);
    // The test holds that no plist values are filled in for these folders, and that every listed
    // path ends in a slash, which the lookups above depend on.
    for (const BackupDevice* device : ToVector(head)) {
        EXPECT_EQ(nullptr, device->deviceName);
        EXPECT_EQ(nullptr, device->lastBackupDate);
        EXPECT_EQ(0, device->isEncrypted);
        EXPECT_EQ(nullptr, device->manifest);
        EXPECT_EQ('/', std::string(device->backupPath).back());
    }
    service_.Free(head);
}

TEST_F(DiscoveryTest, EmptyOrMissingRootGivesNoList) {
    // An empty root gives a null list rather than an empty record, and so does a root path that
    // does not exist; the inner override replaces the fixture's value only for this scope.
    EXPECT_EQ(nullptr, service_.List());
    ScopedEnv missing("QUILLMARK_BACKUP_ROOT", (root_.Path() + "absent").c_str());
    EXPECT_EQ(nullptr, service_.List());
}

TEST_F(DiscoveryTest, ListOrderIsTheDirectoryOrder) {
    // The folders are created as c, a, b, d, so the expectation is not simply alphabetical. The
    // expected order comes from the same readdir walk the listing sees, skipping entries that
    // start with a dot.
    for (const char* name : {"c", "a", "b", "d"}) {
        BackupBuilder(root_.Path(), name, ManifestFormat::kDb).Finish();
    }
    std::vector<std::string> expected;
    DIR* dir = opendir(root_.Path().c_str());
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') expected.push_back(root_.Path() + entry->d_name + "/");
    }
    closedir(dir);
    BackupDevice* head = service_.List();
    std::vector<std::string> listed;
    for (const BackupDevice* device : ToVector(head)) listed.push_back(device->backupPath);
    EXPECT_EQ(expected, listed);
    service_.Free(head);
}

// Info.plist's spaced keys take precedence over Manifest.plist's Lockdown keys for every shared
// field, and its date over Manifest's Date, while the encryption flag comes from Manifest.plist.
// The zone is fixed to UTC so the formatted date, year-month-day then hours:minutes:seconds, does
// not depend on the machine.
TEST_F(DiscoveryTest, InfoPlistFieldsWinOverLockdown) {
    BackupBuilder backup(root_.Path(), "full", ManifestFormat::kDb);
    PlistDict info;
    info.String("Device Name", "Ana's iPhone")
        .String("Serial Number", "F2LX1234ABCD")
        .String("Product Name", "iPhone 12")
        .String("Product Type", "iPhone13,2")
        .String("Product Version", "16.4")
        .String("Unique Identifier", "00008101-000A1B2C3D4E5F")
        .Date("Last Backup Date", 1700000000);
    backup.WriteInfoPlist(info);
    PlistDict lockdown;
    lockdown.String("DeviceName", "other").String("SerialNumber", "other")
        .String("ProductType", "other").String("UniqueDeviceID", "other")
        .String("ProductVersion", "other");
    PlistDict manifest;
    manifest.Bool("IsEncrypted", true).Date("Date", 1600000000).Dict("Lockdown", lockdown);
    backup.WriteManifestPlist(manifest);
    backup.Finish();

    ScopedTimeZone zone("UTC");
    BackupDevice* head = service_.List();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ("Ana's iPhone", Field(head->deviceName));
    EXPECT_EQ("F2LX1234ABCD", Field(head->serialNumber));
    EXPECT_EQ("iPhone 12", Field(head->productName));
    EXPECT_EQ("iPhone13,2", Field(head->productType));
    EXPECT_EQ("16.4", Field(head->productVersion));
    EXPECT_EQ("00008101-000A1B2C3D4E5F", Field(head->uniqueIdentifier));
    EXPECT_EQ("2023-11-14 22:13:20", Field(head->lastBackupDate));
    EXPECT_EQ(1, head->isEncrypted);
    service_.Free(head);
}

TEST_F(DiscoveryTest, LockdownFillsWhatInfoPlistLacks) {
    BackupBuilder backup(root_.Path(), "lockdown", ManifestFormat::kMbdb);
    PlistDict info;
    // An empty string still counts as present and is kept, while an integer where a string belongs
    // counts as absent. So serialNumber falls back to Lockdown, productName has no Lockdown
    // counterpart and stays null, and with no date in either file lastBackupDate stays null.
    info.String("Device Name", "").Integer("Serial Number", 12345);  // wrong type: absent
    backup.WriteInfoPlist(info, PlistEncoding::kXml);
    PlistDict lockdown;
    lockdown.String("DeviceName", "from lockdown").String("SerialNumber", "C39ABC")
        .String("ProductType", "iPhone8,1").String("UniqueDeviceID", "udid-1")
        .String("ProductVersion", "12.5.7");
    PlistDict manifest;
    manifest.Bool("IsEncrypted", false).Dict("Lockdown", lockdown);
    backup.WriteManifestPlist(manifest, PlistEncoding::kXml);
    backup.Finish();

    BackupDevice* head = service_.List();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ("", Field(head->deviceName));  // Info.plist's empty name is kept
    EXPECT_EQ("C39ABC", Field(head->serialNumber));
    EXPECT_EQ("<null>", Field(head->productName));
    EXPECT_EQ("iPhone8,1", Field(head->productType));
    EXPECT_EQ("12.5.7", Field(head->productVersion));
    EXPECT_EQ("udid-1", Field(head->uniqueIdentifier));
    EXPECT_EQ("<null>", Field(head->lastBackupDate));
    EXPECT_EQ(0, head->isEncrypted);
    service_.Free(head);
}

// The same instant must read the same whatever the encoding and whichever file holds it.
TEST_F(DiscoveryTest, BackupDateIsTheStoredInstantInLocalTime) {
    // The same instant is written into Info.plist or Manifest.plist, in binary or XML, across four
    // folders, and all four must render identically.
    const int64_t instant = 1462582981;  // 2016-05-07 01:03:01 UTC
    struct Source {
        const char* name;
        bool inInfo;
        PlistEncoding encoding;
    } sources[] = {{"info-bin", true, PlistEncoding::kBinary},
                   {"info-xml", true, PlistEncoding::kXml},
                   {"manifest-bin", false, PlistEncoding::kBinary},
                   {"manifest-xml", false, PlistEncoding::kXml}};
    for (const Source& source : sources) {
        BackupBuilder backup(root_.Path(), source.name, ManifestFormat::kDb);
        PlistDict dict;
        dict.Date(source.inInfo ? "Last Backup Date" : "Date", instant);
        if (source.inInfo) {
            backup.WriteInfoPlist(dict, source.encoding);
        } else {
            backup.WriteManifestPlist(dict, source.encoding);
        }
        backup.Finish();
    }
    const std::pair<const char*, const char*> zones[] = {{"Europe/Berlin", "2016-05-07 03:03:01"},
                                                         {"America/Los_Angeles", "2016-05-06 18:03:01"}};
    // The local zone decides the text. Berlin in summer is two hours ahead of UTC; Los Angeles is
    // seven hours behind, which moves the reading to the previous day.
    for (const auto& zone : zones) {
        ScopedTimeZone tz(zone.first);
        BackupDevice* head = service_.List();
        ASSERT_EQ(4u, ToVector(head).size());
        for (const BackupDevice* device : ToVector(head)) {
            EXPECT_EQ(zone.second, Field(device->lastBackupDate)) << zone.first << " " << device->backupPath;
        }
        service_.Free(head);
    }
}

// With both dates present the Info.plist one wins: 1000000000 seconds is rendered, not 1500000000.
TEST_F(DiscoveryTest, InfoPlistDateWinsOverManifestDate) {
    BackupBuilder backup(root_.Path(), "dates", ManifestFormat::kDb);
    PlistDict info;
    info.Date("Last Backup Date", 1000000000);
    backup.WriteInfoPlist(info);
    PlistDict manifest;
    manifest.Date("Date", 1500000000);
    backup.WriteManifestPlist(manifest);
    backup.Finish();
    ScopedTimeZone zone("UTC");
    BackupDevice* head = service_.List();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ("2001-09-09 01:46:40", Field(head->lastBackupDate));
    service_.Free(head);
}

}  // namespace
