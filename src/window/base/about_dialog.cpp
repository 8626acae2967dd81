#include "window/base/about_dialog.h"

bool AboutDialog::Create(wxBitmap* background, wxWindow* parent, int id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style) {
    return AboutDialogBase::Create(background, parent, id, title, pos, size, style);
}
