#include "domain/heif_picture.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace {

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

// The smallest embedded thumbnail that still covers the box, or null.
Handle CoveringThumbnail(heif_image_handle* primary, int box) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0) return nullptr;
    std::unique_ptr<heif_item_id[]> ids(new heif_item_id[count]);
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.get(), count);
    Handle best;
    for (int i = 0; i < count; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &thumbnail).code != heif_error_Ok) {
            continue;
        }
        Handle candidate(thumbnail);
        const int width = heif_image_handle_get_width(thumbnail);
        const int height = heif_image_handle_get_height(thumbnail);
        if (width < box && height < box) continue;
        if (!best || width < heif_image_handle_get_width(best.get())) best = std::move(candidate);
    }
    return best;
}

bool ToWxImage(heif_image_handle* handle, wxImage* out) {
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          nullptr)
            .code != heif_error_Ok) {
        return false;
    }
    Image image(decoded);
    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0) return false;
    wxImage result(width, height, false);
    unsigned char* data = result.GetData();
    for (int y = 0; y < height; ++y) {
        std::memcpy(data + static_cast<size_t>(y) * width * 3, plane + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(width) * 3);
    }
    *out = result;
    return true;
}

}  // namespace

bool IsHeifHeader(const uint8_t* header, size_t size) {
    if (size < 12) return false;
    const heif_filetype_result type = heif_check_filetype(header, static_cast<int>(size));
    return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
}

bool LoadHeifPicture(const wxString& path, int box, wxImage* image, int* width, int* height) {
    Context context(heif_context_alloc());
    if (!context) return false;
    if (heif_context_read_from_file(context.get(), path.utf8_str(), nullptr).code !=
        heif_error_Ok) {
        return false;
    }
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return false;
    }
    Handle handle(primary);
    *width = heif_image_handle_get_width(primary);
    *height = heif_image_handle_get_height(primary);
    Handle thumbnail = CoveringThumbnail(primary, box);
    return ToWxImage(thumbnail ? thumbnail.get() : primary, image);
}
