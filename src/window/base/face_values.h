#ifndef QUILLMARK_WINDOW_BASE_FACE_VALUES_H
#define QUILLMARK_WINDOW_BASE_FACE_VALUES_H

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

// Face entries that carry a colour (x, y, width = red, green, blue) or a point size (height).
wxColour FaceEntryColour(const wxString& key);
int FaceEntryPointSize(const wxString& key);
// The system's interface font at the point size of a face entry.
wxFont FaceEntryFont(const wxString& key);

#endif
