#include "window/base/skin_image.h"

#include <cstring>

namespace skin_image {

wxImage Transparent(int width, int height) {
    wxImage image(width, height, true);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(width) * height);
    return image;
}

void Paste(const wxImage& source, wxImage& target, int x, int y) {
    if (!target.HasAlpha()) target.InitAlpha();
    const int sw = source.GetWidth();
    const int tw = target.GetWidth();
    for (int sy = 0; sy < source.GetHeight(); ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= target.GetHeight()) continue;
        for (int sx = 0; sx < sw; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= tw) continue;
            const long s = static_cast<long>(sy) * sw + sx;
            const long t = static_cast<long>(ty) * tw + tx;
            std::memcpy(target.GetData() + 3 * t, source.GetData() + 3 * s, 3);
            unsigned char alpha = source.HasAlpha() ? source.GetAlpha()[s] : 255;
            if (source.HasMask() && source.GetRed(sx, sy) == source.GetMaskRed() &&
                source.GetGreen(sx, sy) == source.GetMaskGreen() &&
                source.GetBlue(sx, sy) == source.GetMaskBlue()) {
                alpha = 0;
            }
            target.GetAlpha()[t] = alpha;
        }
    }
}

wxImage Tile(const wxImage& tile, int width, int height) {
    wxImage result = Transparent(width, height);
    for (int y = 0; y < height; y += tile.GetHeight()) {
        for (int x = 0; x < width; x += tile.GetWidth()) Paste(tile, result, x, y);
    }
    return result;
}

}  // namespace skin_image
