#ifndef QUILLMARK_TESTS_GUI_SKIN_SUPPORT_H
#define QUILLMARK_TESTS_GUI_SKIN_SUPPORT_H

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <ostream>
#include <string>

namespace skintest {

// The folder the build stages the program and its data into.
wxString StageDir();
// The source tree this test was built from.
std::string SourceDir();
// Image and archive handlers, the staged theme archive and the staged face file.
void UseStagedSkin();

// A picture of one colour, opaque.
wxBitmap Solid(int width, int height, const wxColour& colour);
wxColour PixelOf(const wxImage& image, int x, int y);

}  // namespace skintest

// Readable colours in test failure messages.
inline void PrintTo(const wxColour& colour, std::ostream* out) {
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

#endif
