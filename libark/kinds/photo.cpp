#include "photo.h"

#include <memory>

#include "kind_support.h"
#include "path_fragment_index.h"
#include "read_context.h"

namespace {

const char* const kStatementA =
    "select ZDIRECTORY || '/' || ZFILENAME,ZFILENAME from ZGENERICASSET where ZFILENAME is not "
    "null and ZDIRECTORY is not null";
const char* const kStatementB =
    "select directory || '/' || filename,filename from Photo where filename is not null and "
    "directory is not null";
// From iOS 14 the library table is ZASSET, with the same columns.
const char* const kStatementC =
    "select ZDIRECTORY || '/' || ZFILENAME,ZFILENAME from ZASSET where ZFILENAME is not null "
    "and ZDIRECTORY is not null";

enum Column { kRelativePath, kFileName, kColumnCount };

constexpr int32_t kCameraRoll = 1;

// Camera-roll folders are listed relative to the device's Media folder.
bool ResolveInMedia(const BackupDevice* device, GenericAsset* asset) {
    asset->relativePath.insert(0, "Media/");
    const BackedUpFile file = FindFileByPath(device, asset->relativePath);
    asset->path = file.path;
    asset->size = file.size;
    return !file.path.empty();
}

// The first record with a non-empty file whose path contains the picture's path supplies it.
bool ResolveContaining(PathFragmentIndex* index, GenericAsset* asset) {
    BackedUpFile found;
    index->ForEachFileContaining(asset->relativePath, [&found](const BackedUpFile& file) {
        if (file.size == 0) return true;
        found = file;
        return false;
    });
    asset->path = found.path;
    asset->size = found.size;
    return !found.path.empty();
}

}  // namespace

plist_t Photo::FindContent(void* device, int selector) {
    if (assets_.empty()) {
        const auto* backup = static_cast<const BackupDevice*>(device);
        for (const std::string& path : KeyFilePaths(backup, DeviceFile::kPhotos)) {
            AddPhotoList(path);
        }
        ResolveFiles(backup);
    }
    return ConvertToPlist(selector);
}

void Photo::AddPhotoList(const std::string& path) {
    QueryDatabase(path, {kStatementA, kStatementB, kStatementC},
                  [this](const SqliteRow& row) { return GenericAssetCallback(row); });
}

bool Photo::GenericAssetCallback(const SqliteRow& row) {
    if (row.ColumnCount() < kColumnCount) return true;
    auto asset = std::make_unique<GenericAsset>();
    asset->relativePath = ColumnText(row, kRelativePath);
    asset->fileName = ColumnText(row, kFileName);
    asset->type = asset->relativePath.find("DCIM") != std::string::npos ? kCameraRoll : 0;
    assets_.push_back(std::move(asset));
    return true;
}

void Photo::ResolveFiles(const BackupDevice* device) {
    const bool manifestDb = UsesManifestDb(device);
    PathFragmentIndex index(device);
    std::vector<std::unique_ptr<GenericAsset>> kept;
    for (auto& asset : assets_) {
        if (ReadCancelled()) break;
        const bool found = manifestDb && asset->type == kCameraRoll
                               ? ResolveInMedia(device, asset.get())
                               : ResolveContaining(&index, asset.get());
        if (found) kept.push_back(std::move(asset));
    }
    assets_.swap(kept);
}

plist_t Photo::ConvertToPlist(int selector) const {
    if (assets_.empty()) return nullptr;
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (const auto& asset : assets_) {
        if (!VoCheckAlive(asset.get()) || asset->type != selector || asset->path.empty()) continue;
        AppendMediaItem(dict, array, asset->fileName, asset->path, asset->size, asset->type,
                        asset->relativePath);
    }
    return array;
}
