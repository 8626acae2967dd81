#include <gtest/gtest.h>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

TEST(AnalysisTest, CreatesEveryKindForBothManifestTypes) {
    TempDir root;
    for (ManifestFormat format : {ManifestFormat::kMbdb, ManifestFormat::kDb}) {
        BackupBuilder backup(root.Path(), format == ManifestFormat::kDb ? "db" : "mbdb", format);
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        BackupDevice* device = analyzed.Device();
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(1, analyzed.Analyzed());
        for (void* kind : {device->manifest, device->callHistory, device->contacts, device->messages,
                           device->messageAttachments, device->notes, device->safari,
                           device->calendar, device->voiceMemos, device->photos}) {
            EXPECT_NE(nullptr, kind);
        }
    }
}

TEST(AnalysisTest, UnreadableManifestStillCreatesKindsAndUnknownTypesAreLeftAlone) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    WriteFile(backup.Path() + "Manifest.db", "garbage");
    AnalyzedBackup analyzed(backup.Path());
    EXPECT_EQ(0, analyzed.Analyzed());
    EXPECT_NE(nullptr, analyzed.Device()->contacts);

    BackupDevice* device = NewBackupDevice(backup.Path().c_str());
    device->manifestType = 7;
    EXPECT_EQ(7, AnalyzeBackup(device));
    EXPECT_EQ(nullptr, device->manifest);
    EXPECT_EQ(nullptr, GetContentList(device, kContentContacts));
    FreeBackupDevice(device);
}

TEST(AnalysisTest, OutOfRangeTypesAndUnanalysedDevicesGiveNull) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    EXPECT_EQ(nullptr, GetContentList(analyzed.Device(), static_cast<iDeviceContentType>(11)));
    EXPECT_EQ(nullptr, GetContentList(analyzed.Device(), static_cast<iDeviceContentType>(-1)));
    BackupDevice* fresh = NewBackupDevice(backup.Path().c_str());
    EXPECT_EQ(nullptr, GetContentList(fresh, kContentMessages));
    FreeBackupDevice(fresh);
}

}  // namespace
