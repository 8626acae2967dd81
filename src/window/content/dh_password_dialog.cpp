#include "window/content/dh_password_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/product.h"

DhPasswordDialog::DhPasswordDialog(wxWindow* parent, const wxString& deviceName)
    : wxDialog(parent, wxID_ANY, GetWholeProductAlias()), m_password(nullptr) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxString name = deviceName.empty() ? _("Unknown") : deviceName;
    column->Add(new wxStaticText(this, wxID_ANY,
                                 wxString::Format(_("The backup of \"%s\" is encrypted. Enter "
                                                    "its password to read it."),
                                                  name)),
                wxSizerFlags().Border());
    m_password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    column->Add(m_password, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT));
    auto* buttons = new wxStdDialogButtonSizer;
    auto* unlock = new wxButton(this, wxID_OK, _("Unlock"));
    unlock->SetDefault();
    buttons->AddButton(unlock);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    buttons->Realize();
    column->Add(buttons, wxSizerFlags().Expand().Border());
    SetSizerAndFit(column);
    CentreOnParent();
    m_password->SetFocus();
    // Enter in the field unlocks, as the default button does.
    m_password->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
}

std::string DhPasswordDialog::TakePassword() {
    const std::string password = m_password->GetValue().utf8_string();
    m_password->ChangeValue(wxString());
    return password;
}
