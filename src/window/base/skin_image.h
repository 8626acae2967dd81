#ifndef QUILLMARK_WINDOW_BASE_SKIN_IMAGE_H
#define QUILLMARK_WINDOW_BASE_SKIN_IMAGE_H

#include <wx/image.h>

// Pixel-exact composition of skin pictures, alpha included; drawing through a device context
// would flatten the alpha channel of the result.
namespace skin_image {

// A picture of the given size, every pixel fully transparent.
wxImage Transparent(int width, int height);
// Copies source into target at (x, y), clipped to target, replacing colour and alpha.
void Paste(const wxImage& source, wxImage& target, int x, int y);
// A picture of the given size covered by repeats of tile from its top-left corner.
wxImage Tile(const wxImage& tile, int width, int height);

}  // namespace skin_image

#endif
