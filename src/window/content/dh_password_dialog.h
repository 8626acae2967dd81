#ifndef QUILLMARK_WINDOW_CONTENT_DH_PASSWORD_DIALOG_H
#define QUILLMARK_WINDOW_CONTENT_DH_PASSWORD_DIALOG_H

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

// Asks for the password of an encrypted backup: a masked field, Unlock (wxID_OK) and Cancel.
class DhPasswordDialog : public wxDialog {
public:
    DhPasswordDialog(wxWindow* parent, const wxString& deviceName);

    wxTextCtrl* GetPasswordCtrl() const { return m_password; }
    // The typed password in UTF-8; the field is emptied.
    std::string TakePassword();

private:
    wxTextCtrl* m_password;
};

#endif
