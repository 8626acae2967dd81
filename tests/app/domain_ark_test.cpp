#include "domain/domain_ark.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup_builder.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

void WriteBackup(const std::string& root, const char* folder, const char* name,
                 const char* serial) {
    BackupBuilder backup(root, folder, ManifestFormat::kDb);
    PlistDict info;
    if (name != nullptr) info.String("Device Name", name);
    info.String("Serial Number", serial)
        .String("Product Name", "iPhone 12")
        .String("Product Type", "iPhone13,2")
        .String("Product Version", "16.4")
        .String("Unique Identifier", "udid-same")
        .Date("Last Backup Date", 1700000000);
    backup.WriteInfoPlist(info);
    PlistDict manifest;
    manifest.Bool("IsEncrypted", std::string(folder) == "locked");
    backup.WriteManifestPlist(manifest);
    backup.Finish();
}

class DomainArkTest : public ::testing::Test {
protected:
    DomainArkTest() : rootEnv_("QUILLMARK_BACKUP_ROOT", root_.Path().c_str()), zone_("UTC") {
        DomainArk::InitArkService();
    }
    ~DomainArkTest() override { DomainArk::FreeArkService(); }
    TempDir root_;
    ScopedEnv rootEnv_;
    ScopedTimeZone zone_;
};

TEST_F(DomainArkTest, OneDevicePerBackupInListingOrder) {
    WriteBackup(root_.Path(), "first", "Ana's iPhone", "SER1");
    WriteBackup(root_.Path(), "locked", "Ana's iPhone", "SER1");
    WriteBackup(root_.Path(), "nameless", nullptr, "SER2");
    std::vector<std::string> listed;
    DIR* dir = opendir(root_.Path().c_str());
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') listed.push_back(entry->d_name);
    }
    closedir(dir);

    const std::vector<Device*> devices = DomainArk::GetBackupDevices();
    ASSERT_EQ(3u, devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        const Device* device = devices[i];
        ASSERT_NE(nullptr, device->backup);
        EXPECT_EQ(root_.Path() + listed[i] + "/", device->backup->backupPath);
        EXPECT_EQ(listed[i] == "nameless" ? "" : "Ana's iPhone", device->deviceName);
        EXPECT_EQ(listed[i] == "nameless" ? "SER2" : "SER1", device->serialNumber);
        EXPECT_EQ("iPhone 12", device->productName);
        EXPECT_EQ("iPhone13,2", device->productType);
        EXPECT_EQ("16.4", device->productVersion);
        EXPECT_EQ("udid-same", device->uniqueIdentifier);
        EXPECT_EQ("2023-11-14 22:13:20", device->lastBackupDate);
        EXPECT_EQ(listed[i] == "locked" ? 1 : 0, device->isEncrypted);
        for (int kind = 0; kind < kDeviceKindCount; ++kind) {
            EXPECT_FALSE(KindOf(kind).IsLoaded(*device));
            EXPECT_EQ(nullptr, device->views[kind]);
        }
        EXPECT_TRUE(VoCheckAlive(device));
    }
}

TEST_F(DomainArkTest, EachCallGivesNewRecords) {
    WriteBackup(root_.Path(), "only", "Phone", "S");
    const std::vector<Device*> first = DomainArk::GetBackupDevices();
    const std::vector<Device*> second = DomainArk::GetBackupDevices();
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, second.size());
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(first[0]->backup, second[0]->backup);
    EXPECT_EQ(first[0]->deviceName, second[0]->deviceName);
}

TEST_F(DomainArkTest, EmptyRootGivesNoDevices) {
    EXPECT_TRUE(DomainArk::GetBackupDevices().empty());
}

}  // namespace
