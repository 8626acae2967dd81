#include "photo.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "kind_support.h"
#include "parallel_build.h"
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
constexpr char kMediaFolder[] = "Media/";

// The record of exactly the picture's relative path, which already holds the Media/ prefix.
bool ResolveInMedia(const BackupDevice* device, GenericAsset* asset) {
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

// The device keeps a thumbnail of every camera-roll picture and video, a JPEG of a few hundred
// pixels, in a folder named like the original below PhotoData/Thumbnails/V2.
constexpr char kThumbnailFolder[] = "Media/PhotoData/Thumbnails/V2/";
constexpr char kThumbnailName[] = "/5005.JPG";

// For a camera-roll picture whose relative path already holds the Media/ prefix.
void ResolveThumbnail(const BackupDevice* device, GenericAsset* asset) {
    const std::string underMedia = asset->relativePath.substr(sizeof(kMediaFolder) - 1);
    const BackedUpFile file = FindFileByPath(device, kThumbnailFolder + underMedia + kThumbnailName);
    if (file.size > 0) asset->thumbnailPath = file.path;
}

// Resolves a picture and, for a possible Live Photo, the video beside it; false when the
// picture's own file is not found.
template <typename Resolve>
bool ResolveWithVideo(const Resolve& resolve, GenericAsset* asset) {
    if (!resolve(asset)) return false;
    if (!MayBeLivePhoto(*asset)) return true;
    GenericAsset video;
    video.relativePath = WithVideoExtension(asset->relativePath);
    video.type = asset->type;
    if (resolve(&video) && video.size > 0) {
        asset->videoName = WithVideoExtension(asset->fileName);
        asset->videoPath = video.path;
        asset->videoSize = video.size;
        asset->videoRelativePath = std::move(video.relativePath);
    }
    return true;
}

// Below this many pictures a thread costs more than it saves.
constexpr size_t kAssetsPerChunk = 256;

}  // namespace

plist_t Photo::FindContent(void* device, int selector) {
    if (assets_.empty()) {
        const auto* backup = static_cast<const BackupDevice*>(device);
        // The pictures are found by path: the manifest's index of paths is built meanwhile.
        RunBeside([backup] { PreparePathLookups(backup); },
                  [this, backup] {
                      for (const std::string& path : KeyFilePaths(backup, DeviceFile::kPhotos)) {
                          AddPhotoList(path);
                      }
                  });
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

// Each picture's lookups (a stat per file looked at) run on the build workers; which pictures
// stay and which videos they claim is settled afterwards, in list order.
void Photo::ResolveFiles(const BackupDevice* device) {
    const bool manifestDb = UsesManifestDb(device);
    const auto inMedia = [manifestDb](const GenericAsset& asset) {
        return manifestDb && asset.type == kCameraRoll;
    };
    // Before the workers start: a worker that grew a string of this thread's heap would free the
    // old one into it and queue on its lock.
    for (auto& asset : assets_) {
        if (inMedia(*asset)) asset->relativePath.insert(0, kMediaFolder);
    }
    // Pictures found by their exact path are resolved while the index of path fragments, which
    // only the others need, is built beside them; the others are resolved after it.
    std::vector<size_t> exact;
    std::vector<size_t> others;
    for (size_t i = 0; i < assets_.size(); ++i) {
        (inMedia(*assets_[i]) ? exact : others).push_back(i);
    }
    PathFragmentIndex index(device);
    std::vector<unsigned char> found(assets_.size(), 0);  // one byte per picture, one writer each
    const auto resolve = [&](GenericAsset* asset) {
        return inMedia(*asset) ? ResolveInMedia(device, asset) : ResolveContaining(&index, asset);
    };
    const auto resolveAll = [&](const std::vector<size_t>& which) {
        ForEachChunk(which.size(), kAssetsPerChunk, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) {
                const size_t i = which[k];
                GenericAsset* asset = assets_[i].get();
                found[i] = ResolveWithVideo(resolve, asset);
                if (found[i] != 0 && inMedia(*asset)) ResolveThumbnail(device, asset);
            }
        });
    };
    // From Prepare on, the workers share the index, read only.
    const auto prepareIndex = [&index, &others] {
        if (!others.empty()) index.Prepare();
    };
    RunBeside(prepareIndex, [&resolveAll, &exact] { resolveAll(exact); });
    resolveAll(others);
    // A library that lists the video half as a picture of its own shows the pair once. Whether
    // a picture is such a half is asked on the workers; the pictures shown are kept in order.
    std::unordered_set<std::string_view> videos;
    for (size_t i = 0; i < assets_.size(); ++i) {
        if (found[i] != 0 && !assets_[i]->videoPath.empty()) {
            videos.insert(assets_[i]->videoRelativePath);
        }
    }
    std::vector<unsigned char> kept(assets_.size(), 0);
    ForEachChunk(assets_.size(), kAssetsPerChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            kept[i] = found[i] != 0 && videos.count(assets_[i]->relativePath) == 0;
        }
    });
    std::vector<std::unique_ptr<GenericAsset>> shown;
    for (size_t i = 0; i < assets_.size(); ++i) {
        if (kept[i] != 0) shown.push_back(std::move(assets_[i]));
    }
    assets_.swap(shown);
}

plist_t Photo::ConvertToPlist(int selector) const {
    if (assets_.empty()) return nullptr;
    plist_t array = plist_new_array();
    AppendInParallel(array, assets_.size(), kAssetsPerChunk, [this, selector](size_t index) -> plist_t {
        const GenericAsset* asset = assets_[index].get();
        if (!VoCheckAlive(asset) || asset->type != selector || asset->path.empty()) return nullptr;
        PlistDictBuilder dict;
        FillMediaItem(dict, asset->fileName, asset->path, asset->size, asset->type,
                      asset->relativePath, [asset](PlistDictBuilder& more) {
                          more.UInt("hidden", asset->hidden ? 1 : 0)
                              .UInt("deleted", asset->deleted ? 1 : 0)
                              .String("live_video_name", asset->videoName)
                              .String("live_video_path", asset->videoPath)
                              .UInt("live_video_size", asset->videoSize)
                              .String("thumbnail_path", asset->thumbnailPath);
                      });
        return dict.Take();
    });
    return array;
}
