#include <string>

#include "domain/domain_export.h"
#include "domain/export_report.h"
#include "domain/export_vcard.h"

// Conversations and contacts: a numbered summary row per item, then one unnumbered row per
// message or property.

int DomainExport::ExportMessages(ExportObj* obj) {
    return ExportReport<Sms>(
        obj, {"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text"},
        {"/Messages.html", "Messages"}, [](TableRows& table, const Sms& sms, int k) {
            table.AddRow(false, {std::to_string(k), Utf8Cell(sms.another), Utf8Cell(sms.phone),
                                 "->", "-", "-", "-"});
            for (const Message* message : sms.messages) {
                table.AddRow(false,
                             {"", "", "", "->", Utf8Cell(message->date),
                              message->type != 0 ? "Sent" : "Received", Utf8Cell(message->text)});
            }
        });
}

int DomainExport::ExportContacts(ExportObj* obj) {
    const ReportName name = {"/Contacts.html", "Contacts"};
    if (obj->format == ExportFormat::VCard) return ExportVCards(obj, name);
    return ExportReport<Contact>(
        obj,
        {"ID", "Name", "Organization", "Department", "Note", "Birthday", "Job Title", "Nick Name",
         "Create Date", "Type", "Value"},
        name, [](TableRows& table, const Contact& contact, int k) {
            table.AddRow(false,
                         {std::to_string(k), Utf8Cell(contact.name), Utf8Cell(contact.organization),
                          Utf8Cell(contact.department), Utf8Cell(contact.note),
                          Utf8Cell(contact.birthday), Utf8Cell(contact.jobTitle),
                          Utf8Cell(contact.nickName), Utf8Cell(contact.creationDate), "-", "-"});
            for (const ContactProperty* property : contact.properties) {
                std::vector<std::string> cells(9);
                cells.push_back(Utf8Cell(property->first));
                cells.push_back(Utf8Cell(property->second));
                table.AddRow(false, cells);
            }
        });
}
