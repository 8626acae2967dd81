// Recover from an unlocked encrypted backup: every file of an item (a Live Photo's picture and
// video) is copied in plain, and no decrypted copy stays behind in the private folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backup_builder.h"
#include "backup_encryption.h"
#include "domain/device.h"
#include "domain/kind_records.h"
#include "export_support.h"
#include "libark.h"
#include "photos_fixture.h"
#include "plist_files.h"
#include "temp_dir.h"

using namespace exporttest;
using namespace testsupport;

namespace {

std::string StringOf(plist_t dict, const char* key) {
    char* text = nullptr;
    if (plist_t node = plist_dict_get_item(dict, key)) plist_get_string_val(node, &text);
    std::string value = text != nullptr ? text : "";
    free(text);
    return value;
}

// Builds a one-item encrypted backup under root, reads it back through the service table, then
// exports that one item to out/pics; each step needs the ones before it.
TEST(EncryptedExportTest, ALivePhotoIsCopiedWholeAndInPlain) {
    TempDir runtime, root, out;
    // Both variables point at empty temporary folders for the length of the test, so the service
    // sees only this backup and anything it puts in the runtime folder lands under runtime.
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path().c_str());
    ScopedEnv rootEnv("QUILLMARK_BACKUP_ROOT", root.Path().c_str());
    BackupEncryption encryption;
    BackupBuilder backup(root.Path(), "live", ManifestFormat::kDb);
    PlistDict manifest;
    // The encryption entries go into the manifest before it is written, and Encrypt comes after
    // the manifest is written.
    encryption.AddTo(manifest);
    backup.WriteManifestPlist(manifest);
    backup.Encrypt(&encryption);
    PhotoRow row{std::string("DCIM/100APPLE"), std::string("IMG_0001.HEIC")};
    // The assertion on live_video_path further down depends on this subtype; without it the
    // analysis gives the still picture alone.
    row.kindSubtype = 2;
    // The photo database is built in out first and then copied into the backup under its device
    // path.
    WritePhotosDb(out.Path() + "Photos.sqlite", {row});
    backup.AddFileFrom("CameraRollDomain", "Media/PhotoData/Photos.sqlite",
                       out.Path() + "Photos.sqlite");
    backup.AddFile("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.HEIC", "still picture");
    backup.AddFile("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.MOV", "moving picture");
    // Finish comes after the last AddFile, so every file is part of the finished backup.
    backup.Finish();

    void** table = CreateDataRecoveryService();
    BackupDevice* head = reinterpret_cast<ArkGetBackupDeviceListFn>(table[0])();
    ASSERT_NE(nullptr, head);
    // The unlock must report 1 before analysis, or the encrypted files cannot be read.
    ASSERT_EQ(1, UnlockBackupDevice(head, "test123"));
    ASSERT_EQ(1, reinterpret_cast<ArkAnalyzeBackupFn>(table[kArkSlotAnalyzeBackup])(head));
    plist_t pictures = reinterpret_cast<ArkGetContentListFn>(table[kArkSlotGetContentList])(
        head, kContentCameraRoll);
    ASSERT_NE(nullptr, pictures);
    ASSERT_EQ(1u, plist_array_get_size(pictures));
    plist_t item = plist_array_get_item(pictures, 0);

    // The Device is filled by hand from the plist item's four strings; StringOf copies each one,
    // so pictures can be freed right after.
    Device device;
    device.backup = head;
    device.cameraRoll = std::make_unique<PhotoList>();
    auto photo = std::make_unique<Photo>();
    photo->path = wxString::FromUTF8(StringOf(item, "path"));
    photo->file_name = wxString::FromUTF8(StringOf(item, "file_name"));
    photo->live_video_path = wxString::FromUTF8(StringOf(item, "live_video_path"));
    photo->live_video_name = wxString::FromUTF8(StringOf(item, "live_video_name"));
    plist_free(pictures);
    ASSERT_FALSE(photo->live_video_path.empty());
    // Both paths are kept before the photo is moved into the list, to check afterwards that these
    // decrypted files were removed.
    const std::string still = photo->path.utf8_string();
    const std::string video = photo->live_video_path.utf8_string();
    device.cameraRoll->push_back(std::move(photo));

    MakeDirs(out.Path() + "pics");
    const Finished finished = RunExport(TreeCtrlIcon_CameraRoll, device, {0}, out.Path() + "pics");
    EXPECT_EQ(0, finished.failed);
    EXPECT_EQ("still picture", ReadFile(out.Path() + "pics/IMG_0001.HEIC"));
    EXPECT_EQ("moving picture", ReadFile(out.Path() + "pics/IMG_0001.MOV"));
    // The paths from the content list name decrypted copies; after the export neither may still
    // exist.
    EXPECT_FALSE(std::filesystem::exists(still)) << "the decrypted picture outlived its copy";
    EXPECT_FALSE(std::filesystem::exists(video)) << "the decrypted video outlived its copy";

    // The device list is freed through its slot before the service table itself is released.
    reinterpret_cast<ArkFreeBackupDeviceFn>(table[kArkSlotFreeBackupDevice])(head);
    FreeiDeviceBackupService(table);
}

}  // namespace
