// Which backups a newcomer sees: the usual root's, else the demo set, and the line that says where
// backups were looked for.
#include "domain/backup_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "domain/domain_ark.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

void WriteBackup(const std::string& root, const char* folder) {
    BackupBuilder backup(root, folder, ManifestFormat::kDb);
    backup.Finish();
}

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class BackupSourceTest : public ::testing::Test {
protected:
    BackupSourceTest() { DomainArk::InitArkService(); }
    ~BackupSourceTest() override { DomainArk::FreeArkService(); }
};

enum class Listed { kNone, kUsual, kDemo };

TEST_F(BackupSourceTest, UsualRootElseDemoSetAndTheLineAboutIt) {
    struct Case {
        const char* name;
        bool rootChosen;  // QUILLMARK_BACKUP_ROOT names an empty folder of its own
        bool usualHasBackup;
        bool demoHasBackup;
        Listed listed;
    } cases[] = {
        {"usual root wins over the demo set", false, true, true, Listed::kUsual},
        {"demo set when the usual root is empty", false, false, true, Listed::kDemo},
        {"nothing anywhere", false, false, false, Listed::kNone},
        {"a chosen root is never replaced", true, false, true, Listed::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string usual = data.Path() + "MobileSync/Backup/";
        const std::string demo = data.Path() + "quillmark/demo-backups";
        const std::string chosen = data.Path() + "chosen/";
        MakeDirs(chosen);
        if (c.usualHasBackup) WriteBackup(usual, "phone");
        if (c.demoHasBackup) WriteBackup(demo + "/", "demo-phone");
        ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
        ScopedEnv root("QUILLMARK_BACKUP_ROOT", c.rootChosen ? chosen.c_str() : nullptr);

        BackupSource source;
        const std::vector<Device*> devices = ListBackupDevices(&source);
        const std::string note = DescribeBackupSource(source, devices.size()).utf8_string();
        const std::string looked = c.rootChosen ? chosen : usual;
        switch (c.listed) {
            case Listed::kUsual:
                ASSERT_EQ(1u, devices.size());
                EXPECT_EQ(usual + "phone/", devices[0]->backup->backupPath);
                EXPECT_EQ("", note);
                EXPECT_EQ("", EnvOrEmpty("QUILLMARK_BACKUP_ROOT"));
                break;
            case Listed::kDemo:
                ASSERT_EQ(1u, devices.size());
                EXPECT_EQ(demo + "/demo-phone/", devices[0]->backup->backupPath);
                EXPECT_EQ("No backup in " + usual + ": showing the demo backups in " + demo + ".",
                          note);
                // The rest of the run, the kind page's reads included, stays on the demo set.
                EXPECT_EQ(demo, EnvOrEmpty("QUILLMARK_BACKUP_ROOT"));
                break;
            case Listed::kNone:
                EXPECT_TRUE(devices.empty());
                EXPECT_EQ("No backup found in " + looked +
                              ". Set QUILLMARK_BACKUP_ROOT to list another folder.",
                          note);
                EXPECT_EQ(c.rootChosen ? chosen : "", EnvOrEmpty("QUILLMARK_BACKUP_ROOT"));
                break;
        }
    }
}

TEST_F(BackupSourceTest, NoFolderToLookInIsSaid) {
    ScopedEnv root("QUILLMARK_BACKUP_ROOT", nullptr);
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    BackupSource source;
    EXPECT_TRUE(ListBackupDevices(&source).empty());
    EXPECT_EQ("", DemoBackupFolder());
    EXPECT_EQ("No backup found: neither QUILLMARK_BACKUP_ROOT nor HOME is set.",
              DescribeBackupSource(source, 0).utf8_string());
}

}  // namespace
