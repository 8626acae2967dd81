// Contacts as vCard 4.0 (RFC 6350), one card per contact in one file.
#include "domain/export_vcard.h"

#include <cctype>

#include "domain/domain_export_file.h"
#include "domain/export_content_lines.h"
#include "domain/export_report.h"

namespace {

bool HasBlank(const std::string& text) {
    return text.find_first_of(" \t\r\n") != std::string::npos;
}

bool LooksLikePhone(const std::string& text) {
    int digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (std::string(" +-().#*/").find(c) == std::string::npos) {
            return false;
        }
    }
    return digits >= 3;
}

// The vCard property of a contact property: by the kind the device gives it, else by its value,
// as the device's labels are free.
const char* PropertyNameOf(const std::string& kind, const std::string& value) {
    if (kind == "phone") return "TEL";
    if (kind == "email") return "EMAIL";
    if (kind == "url") return IsLinkableUrl(value) ? "URL" : nullptr;
    if (!kind.empty()) return nullptr;
    if (value.find('@') != std::string::npos && !HasBlank(value)) return "EMAIL";
    if (LooksLikePhone(value)) return "TEL";
    if (IsLinkableUrl(value)) return "URL";
    return nullptr;
}

// A label the device uses for a kind vCard names.
std::string TypeOf(const std::string& label) {
    std::string lower;
    for (const char c : label) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "home" || lower == "work") return lower;
    if (lower == "mobile" || lower == "iphone" || lower == "cell") return "cell";
    return "";
}

void AddProperty(ContentLines& card, const ContactProperty& property, const wxString& kind,
                 int* group) {
    const std::string label = Utf8Cell(property.first);
    const std::string value = Utf8Cell(property.second);
    if (value.empty()) return;
    const char* name = PropertyNameOf(Utf8Cell(kind), value);
    if (name == nullptr) {
        // Nothing vCard has a place for (a street, a date): kept as a note with its label.
        card.AddText("NOTE", label.empty() ? value : label + ": " + value);
        return;
    }
    const std::string type = TypeOf(label);
    const std::string item = "item" + std::to_string(++*group);
    std::string line = item + "." + name;
    if (!type.empty()) line += ";TYPE=" + type;
    // URI values are not TEXT: only the line breaks a URI cannot hold are left out.
    card.Add(line, std::string(name) == "URL" ? value : EscapeContentText(value));
    if (!label.empty()) card.AddText(item + ".X-ABLABEL", label);
}

}  // namespace

std::string VCardOf(const Contact& contact) {
    ContentLines card;
    card.Add("BEGIN", "VCARD");
    card.Add("VERSION", "4.0");
    // FN is the one property every card must have.
    const std::string name = Utf8Cell(contact.name);
    card.Add("FN", EscapeContentText(name));
    card.AddText("NICKNAME", Utf8Cell(contact.nickName));
    const std::string organization = Utf8Cell(contact.organization);
    const std::string department = Utf8Cell(contact.department);
    if (!organization.empty() || !department.empty()) {
        std::string org = EscapeContentText(organization);
        if (!department.empty()) org += ";" + EscapeContentText(department);
        card.Add("ORG", org);
    }
    card.AddText("TITLE", Utf8Cell(contact.jobTitle));
    std::string dateTime;
    std::string date;
    const std::string birthday = Utf8Cell(contact.birthday);
    if (BasicDateTime(birthday, &dateTime, &date)) {
        card.Add("BDAY", date);
    } else {
        card.AddText("BDAY;VALUE=text", birthday);
    }
    card.AddText("NOTE", Utf8Cell(contact.note));
    int group = 0;
    for (size_t i = 0; i < contact.properties.size(); ++i) {
        const wxString kind =
            i < contact.property_kinds.size() ? contact.property_kinds[i] : wxString();
        AddProperty(card, *contact.properties[i], kind, &group);
    }
    card.Add("END", "VCARD");
    return card.Text();
}

int ExportVCards(const ExportObj* obj, const ReportName& name) {
    if (obj->rows.empty()) return 0;
    std::string cards;
    const int visited = ForEachSelected<Contact>(
        *obj, [&](const Contact& contact, int) { cards += VCardOf(contact); });
    return NotWritten(*obj, visited, visited >= 0 && WriteWholeFile(ReportPath(*obj, name), cards));
}
