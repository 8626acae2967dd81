#ifndef QUILLMARK_TESTS_SUPPORT_PHOTOS_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_PHOTOS_FIXTURE_H

// The device's photo library database (Media/PhotoData/Photos.sqlite) in its three layouts:
// ZGENERICASSET (iOS 5 to 13), the older Photo table, and ZASSET (iOS 14 on).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

enum class PhotosLayout { kGenericAsset, kPhoto, kAsset };

// One picture: its folder below the device's Media folder ("DCIM/100APPLE") and file name.
struct PhotoRow {
    std::optional<std::string> directory;
    std::optional<std::string> fileName;
    // Written where the layout has the column (not in the Photo table).
    bool hidden = false;
    bool trashed = false;                  // in "Recently Deleted"
    std::optional<int64_t> kindSubtype{};  // 2: Live Photo
};

// Creates the database at path (replacing any file) in one transaction.
void WritePhotosDb(const std::string& path, const std::vector<PhotoRow>& rows,
                   PhotosLayout layout = PhotosLayout::kGenericAsset);

// The CREATE statements of a layout, for tests that build odd variants by hand.
const char* PhotosSchema(PhotosLayout layout);

}  // namespace testsupport

#endif
