#include "window/base/face_values.h"

#include <wx/settings.h>

#include "domain/domain_face.h"

wxColour FaceEntryColour(const wxString& key) {
    const wxRect* entry = DomainFace::GetRect(key);
    return wxColour(entry->x, entry->y, entry->width, wxALPHA_OPAQUE);
}

int FaceEntryPointSize(const wxString& key) { return DomainFace::GetRect(key)->height; }

wxFont FaceEntryFont(const wxString& key) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(FaceEntryPointSize(key));
    return font;
}
