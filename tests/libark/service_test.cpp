// The whole road through the exported service table, as the program takes it: list the sample
// backups, analyse each readable one, and ask for every content type.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analyzed_backup.h"
#include "demo_backups.h"
#include "libark.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Wraps the slot array from CreateDataRecoveryService and frees it in the destructor. Slot
// reinterprets one entry as the function type named by the caller, so the type must match what
// that slot holds.
struct Table {
    Table() : slots(CreateDataRecoveryService()) {}
    ~Table() { FreeiDeviceBackupService(slots); }
    template <typename Fn>
    Fn Slot(int slot) const {
        return reinterpret_cast<Fn>(slots[slot]);
    }
    void** slots;
};

TEST(ServiceTest, EveryContentTypeOfTheSampleBackupsAnswers) {
    TempDir root;
    WriteDemoBackups(root.Path());
    ScopedEnv env("QUILLMARK_BACKUP_ROOT", root.Path().c_str());
    Table table;
    // The device list comes through the table's slot, not a direct call, to test the exported
    // path.
    BackupDevice* head = table.Slot<ArkGetBackupDeviceListFn>(kArkSlotGetBackupDeviceList)();
    auto analyze = table.Slot<ArkAnalyzeBackupFn>(kArkSlotAnalyzeBackup);
    auto content = table.Slot<ArkGetContentListFn>(kArkSlotGetContentList);

    // Items per content type 0..10 of the current and the older sample device.
    const std::map<std::string, std::vector<uint32_t>> expected = {
        {kDemoCurrentBackup, {8, 6, 5, 1, 4, 10, 5, 3, 2, 7, 1}},
        {kDemoOlderBackup, {5, 6, 5, 1, 3, 8, 5, 3, 2, 7, 1}},
    };
    int listed = 0;
    for (BackupDevice* device = head; device != nullptr; device = device->next, ++listed) {
        // backupPath starts with the root path and ends with a slash. Cutting both gives the
        // folder name: root + "older/" becomes "older".
        const std::string folder = std::string(device->backupPath).substr(root.Path().size());
        const std::string name = folder.substr(0, folder.size() - 1);
        SCOPED_TRACE(name);
        // The encrypted sample is only checked for its flag; it is never analysed.
        if (name == kDemoEncryptedBackup) {
            EXPECT_EQ(1, device->isEncrypted);
            continue;
        }
        EXPECT_EQ(0, device->isEncrypted);
        EXPECT_EQ(1, analyze(device));
        const std::vector<uint32_t>& counts = expected.at(name);
        // The counts are indexed by content type, so the expected rows need one entry for each
        // type from 0 through kContentPhotos.
        for (int type = 0; type <= kContentPhotos; ++type) {
            PlistPtr items(content(device, static_cast<iDeviceContentType>(type)));
            EXPECT_EQ(counts[type], ArraySize(items)) << "content type " << type;
        }
        PlistPtr messages(content(device, kContentMessages));
        ASSERT_GT(ArraySize(messages), 0u);
        // Only the first message's "another" field is checked, after ASSERT_GT made sure an item
        // exists.
        EXPECT_EQ("Sofia Marin", DictString(Item(messages, 0), "another"));
    }
    // The root holds three samples: the current, the older and the encrypted one.
    EXPECT_EQ(3, listed);
    // The list is freed through its slot while the table still holds the slots.
    table.Slot<ArkFreeBackupDeviceFn>(kArkSlotFreeBackupDevice)(head);
}

}  // namespace
