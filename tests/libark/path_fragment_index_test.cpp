#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "path_fragment_index.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

std::vector<std::string> Found(const std::function<void(const std::function<bool(
                                   const BackedUpFile&)>&)>& walk) {
    std::vector<std::string> paths;
    walk([&paths](const BackedUpFile& file) {
        paths.push_back(file.path);
        return true;
    });
    return paths;
}

// The index answers as walking every record does: same files, manifest order, each once even
// when several components of its path share a prefix.
TEST(PathFragmentIndexTest, SameFilesInManifestOrderAsWalkingEveryRecord) {
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    for (int i = 0; i < 3000; ++i) {
        const std::string folder = "DCIM/" + std::to_string(100 + i % 7) + "APPLE/";
        backup.AddFile("CameraRollDomain", "Media/" + folder + "IMG_" + std::to_string(i) + ".JPG",
                       "x");
    }
    backup.AddFile("MediaDomain", "Library/SMS/Attachments/IMG_0001/IMG_0001.JPG", "y");
    backup.AddFile("MediaDomain", "Library/SMS/Attachments/ab/IMG_0001.JPG-copy", "z");
    backup.AddEntryWithoutFile("MediaDomain", "Library/SMS/Attachments/IMG_0002.JPG");
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    ASSERT_EQ(1, analyzed.Analyzed());
    PathFragmentIndex index(analyzed.Device());
    const char* fragments[] = {"/IMG_0001.JPG", "APPLE/IMG_12.JPG", "/IMG_2999.JPG",
                               "DCIM/103APPLE/IMG_1", "/IMG_0002.JPG", "/nothing-like-it",
                               "/IMG_", "Attachments/IMG_0001/IMG_0001"};
    for (const char* fragment : fragments) {
        SCOPED_TRACE(fragment);
        const std::vector<std::string> walked = Found([&](const auto& visit) {
            ForEachFileContaining(analyzed.Device(), fragment, visit);
        });
        const std::vector<std::string> indexed =
            Found([&](const auto& visit) { index.ForEachFileContaining(fragment, visit); });
        EXPECT_EQ(walked, indexed);
    }
    EXPECT_EQ(2u, Found([&](const auto& visit) {
                      index.ForEachFileContaining("/IMG_0001.JPG", visit);
                  }).size());
}

}  // namespace
