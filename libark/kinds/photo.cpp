#include "photo.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <set>

#include "kind_support.h"
#include "path_fragment_index.h"
#include "read_context.h"

namespace {

// The statements that also read the hidden and trashed marks and the kind subtype come before
// those of the same table without them.
const char* const kStatementAWithMarks =
    "select ZDIRECTORY || '/' || ZFILENAME,ZFILENAME,ZHIDDEN,ZTRASHEDSTATE,ZKINDSUBTYPE from "
    "ZGENERICASSET where ZFILENAME is not null and ZDIRECTORY is not null";
const char* const kStatementCWithMarks =
    "select ZDIRECTORY || '/' || ZFILENAME,ZFILENAME,ZHIDDEN,ZTRASHEDSTATE,ZKINDSUBTYPE from "
    "ZASSET where ZFILENAME is not null and ZDIRECTORY is not null";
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

enum Column { kRelativePath, kFileName, kColumnCount, kHidden = kColumnCount, kTrashed, kKindSubtype };

constexpr int64_t kLivePhotoSubtype = 2;

// A Live Photo's video has the picture's name with this extension.
constexpr char kLiveVideoExtension[] = ".MOV";

bool EndsWithNoCase(const std::string& text, const char* end) {
    const size_t length = std::strlen(end);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[text.size() - length + i])) !=
            std::toupper(static_cast<unsigned char>(end[i]))) {
            return false;
        }
    }
    return true;
}

// Pictures that may be the still half of a Live Photo: a library that names the subtype says
// so; one that does not leaves every HEIC or JPEG picture a candidate.
bool MayBeLivePhoto(const GenericAsset& asset) {
    if (asset.kindSubtype >= 0 && asset.kindSubtype != kLivePhotoSubtype) return false;
    return EndsWithNoCase(asset.fileName, ".HEIC") || EndsWithNoCase(asset.fileName, ".JPG") ||
           EndsWithNoCase(asset.fileName, ".JPEG");
}

std::string WithVideoExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + kLiveVideoExtension;
}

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
    QueryDatabase(path,
                  {kStatementAWithMarks, kStatementA, kStatementB, kStatementCWithMarks,
                   kStatementC},
                  [this](const SqliteRow& row) { return GenericAssetCallback(row); });
}

bool Photo::GenericAssetCallback(const SqliteRow& row) {
    if (row.ColumnCount() < kColumnCount) return true;
    auto asset = std::make_unique<GenericAsset>();
    asset->relativePath = ColumnText(row, kRelativePath);
    asset->fileName = ColumnText(row, kFileName);
    asset->type = asset->relativePath.find("DCIM") != std::string::npos ? kCameraRoll : 0;
    if (row.ColumnCount() > kKindSubtype) {
        asset->hidden = row.Int64(kHidden) != 0;
        asset->deleted = row.Int64(kTrashed) != 0;
        if (!row.IsNull(kKindSubtype)) asset->kindSubtype = row.Int64(kKindSubtype);
    }
    assets_.push_back(std::move(asset));
    return true;
}

void Photo::ResolveFiles(const BackupDevice* device) {
    const bool manifestDb = UsesManifestDb(device);
    PathFragmentIndex index(device);
    const auto resolve = [&](GenericAsset* asset) {
        return manifestDb && asset->type == kCameraRoll ? ResolveInMedia(device, asset)
                                                        : ResolveContaining(&index, asset);
    };
    std::vector<std::unique_ptr<GenericAsset>> kept;
    std::set<std::string> videos;  // relative paths of the video halves found
    for (auto& asset : assets_) {
        if (ReadCancelled()) break;
        // The still's relative path before resolving may gain the Media/ prefix.
        const std::string videoRelativePath = WithVideoExtension(asset->relativePath);
        if (!resolve(asset.get())) continue;
        if (MayBeLivePhoto(*asset)) {
            GenericAsset video;
            video.relativePath = videoRelativePath;
            video.type = asset->type;
            if (resolve(&video) && video.size > 0) {
                asset->videoName = WithVideoExtension(asset->fileName);
                asset->videoPath = video.path;
                asset->videoSize = video.size;
                videos.insert(video.relativePath);
            }
        }
        kept.push_back(std::move(asset));
    }
    // A library that lists the video half as a picture of its own shows the pair once.
    std::vector<std::unique_ptr<GenericAsset>> shown;
    for (auto& asset : kept) {
        if (videos.count(asset->relativePath) == 0) shown.push_back(std::move(asset));
    }
    assets_.swap(shown);
}

plist_t Photo::ConvertToPlist(int selector) const {
    if (assets_.empty()) return nullptr;
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (const auto& asset : assets_) {
        if (!VoCheckAlive(asset.get()) || asset->type != selector || asset->path.empty()) continue;
        const GenericAsset& picture = *asset;
        AppendMediaItem(dict, array, asset->fileName, asset->path, asset->size, asset->type,
                        asset->relativePath, [&picture](PlistDictBuilder& more) {
                            more.UInt("hidden", picture.hidden ? 1 : 0)
                                .UInt("deleted", picture.deleted ? 1 : 0)
                                .String("live_video_name", picture.videoName)
                                .String("live_video_path", picture.videoPath)
                                .UInt("live_video_size", picture.videoSize);
                        });
    }
    return array;
}
