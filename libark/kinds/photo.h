#ifndef LIBARK_KINDS_PHOTO_H
#define LIBARK_KINDS_PHOTO_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kind.h"
#include "sqlite_db.h"

struct BackupDevice;

// One picture of the photo library and its backed-up file.
class GenericAsset : public VoBase {
public:
    std::string fileName;
    std::string relativePath;
    std::string path;  // empty until resolved
    uint64_t size = 0;
    int32_t type = 0;  // 1: camera roll (folder under DCIM), 0: other pictures
    bool hidden = false;
    bool deleted = false;     // in "Recently Deleted"
    int64_t kindSubtype = -1;  // 2: Live Photo; -1 when the library does not say
    // The video half of a Live Photo: the file beside the picture with its name and ".MOV".
    std::string videoName;
    std::string videoPath;
    uint64_t videoSize = 0;
    std::string videoRelativePath;  // the picture's relative path with ".MOV", when found
    // The thumbnail the device made of a camera-roll picture or video, where the backup holds it.
    std::string thumbnailPath;
};

// Camera roll (selector 1) and other pictures (selector 0), read once for both.
class Photo : public Kind {
public:
    Photo() = default;
    ~Photo() override = default;
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override { assets_.clear(); }

    void AddPhotoList(const std::string& path);
    // Null when no picture is held; otherwise the pictures whose type equals selector.
    plist_t ConvertToPlist(int selector) const;

private:
    bool GenericAssetCallback(const SqliteRow& row);
    void ResolveFiles(const BackupDevice* device);

    std::vector<std::unique_ptr<GenericAsset>> assets_;
};

#endif
