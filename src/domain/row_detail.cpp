#include "domain/row_detail.h"

#include <wx/intl.h>

#include "domain/kind_table.h"

namespace {

void AppendContactValues(const Contact& contact, wxString& text) {
    for (const ContactProperty* property : contact.properties) {
        text << property->first << ": " << property->second << "\n";
    }
}

void AppendMessages(const Sms& conversation, wxString& text) {
    for (const Message* message : conversation.messages) {
        text << "\n" << message->date;
        if (!message->SenderLabel().empty()) text << "  " << message->SenderLabel();
        text << "\n" << message->text << "\n";
    }
}

}  // namespace

wxString RowDetailText(const Device& device, TreeCtrlIcon_Kind kind, size_t record) {
    const KindDescription* row = FindKind(kind);
    if (row == nullptr || record >= row->Count(device)) return wxString();
    wxString text;
    for (size_t col = 1; col < row->columns.size(); ++col) {
        const char* label = row->columns[col].label;
        if (label == nullptr) continue;
        const wxString value = row->CellText(device, record, col);
        // A contact's values are listed below, one per line, instead of run together.
        if (kind == TreeCtrlIcon_Contacts && wxString(label) == "Others") continue;
        text << wxGetTranslation(label) << ":\n" << value << "\n\n";
    }
    if (const ContactList* contacts = RecordsOf<Contact>(device, kind)) {
        AppendContactValues(*contacts->at(record), text);
    }
    if (const SmsList* conversations = RecordsOf<Sms>(device, kind)) {
        AppendMessages(*conversations->at(record), text);
    }
    return text.Trim();
}
