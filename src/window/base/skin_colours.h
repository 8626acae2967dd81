#ifndef QUILLMARK_WINDOW_BASE_SKIN_COLOURS_H
#define QUILLMARK_WINDOW_BASE_SKIN_COLOURS_H

#include <wx/colour.h>

class wxDC;
class wxGrid;
class wxWindow;

// The skin's pictures are light whatever the system theme, so what is drawn on them takes the
// skin's own colours (face "/face/skin"), never the theme's.
wxColour SkinTextColour();
wxColour SkinBackgroundColour();

// A control over the skin: the skin's background and text colours.
void UseSkinColours(wxWindow* window);
// A grid's cells and empty area in the skin's colours; the selection keeps the theme's.
void UseSkinColours(wxGrid* grid);
// Text drawn by a page's own painting.
void UseSkinTextColour(wxDC& dc);

// WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const wxColour& a, const wxColour& b);

#endif
