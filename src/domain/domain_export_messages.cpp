#include <wx/filename.h>

#include <string>
#include <vector>

#include "domain/domain_export.h"
#include "domain/domain_export_file.h"
#include "domain/export_report.h"
#include "domain/message_parts.h"
#include "domain/record_marks.h"

// Conversations and contacts: a numbered summary row per item, then one unnumbered row per
// message or property.

namespace {

// Attachments are copied into a folder beside the report, named after it, and linked from their
// messages by relative paths.
class AttachmentCopier {
public:
    AttachmentCopier(const ExportObj& obj, const char* reportFile)
        : folderName_(Utf8Cell(wxFileName(TranslateForExport(obj, reportFile)).GetName()) +
                      "_files"),
          folder_(Utf8Cell(obj.output_dir) + "/" + folderName_) {}

    // The link of one attachment; without a copy only its name, as text.
    ReportLink Copy(const MessageAttachment& attachment) {
        ReportLink link{Utf8Cell(attachment.fileName), ""};
        if (attachment.path.empty() || !MakeFolder()) return link;
        std::string written;
        const std::string dest = folder_ + "/" + SafeFileName(link.text);
        if (ExportFileAs(Utf8Cell(attachment.path).c_str(), dest.c_str(), &written) != 0) {
            return link;
        }
        link.href = folderName_ + "/" + written.substr(written.find_last_of('/') + 1);
        return link;
    }

private:
    bool MakeFolder() {
        if (!made_) {
            made_ = wxFileName::Mkdir(wxString::FromUTF8(folder_), wxS_DIR_DEFAULT,
                                      wxPATH_MKDIR_FULL);
        }
        return made_;
    }

    std::string folderName_;
    std::string folder_;
    bool made_ = false;
};

std::string MarksOf(const ExportObj& obj, const Message& message) {
    if (message.unsent) return Utf8Cell(TranslateForExport(obj, "Unsent"));
    if (message.edited) return Utf8Cell(TranslateForExport(obj, "Edited"));
    return "";
}

// "Loved (Bo Ng), Liked (Me)".
std::string ReactionsOf(const ExportObj& obj, const Message& message) {
    std::string text;
    for (const MessageReaction& reaction : message.reactions) {
        if (!text.empty()) text += ", ";
        text += Utf8Cell(TranslateForExport(obj, ReactionWord(reaction)));
        if (!reaction.emoji.empty()) text += " " + Utf8Cell(reaction.emoji);
        const wxString who = reaction.type != 0 ? TranslateForExport(obj, "Me")
                             : reaction.senderName.empty() ? reaction.sender
                                                           : reaction.senderName;
        text += " (" + Utf8Cell(who) + ")";
    }
    return text;
}

constexpr char kReportFile[] = "/Messages.html";

}  // namespace

int DomainExport::ExportMessages(ExportObj* obj) {
    AttachmentCopier copier(*obj, kReportFile);
    return ExportReport<Sms>(
        obj,
        {"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text", "Sender", "Marks",
         "Reactions", "Attachments"},
        {kReportFile, "Messages"}, [obj, &copier](DhArray& table, const Sms& sms, int k) {
            table.AddRow(false, {std::to_string(k), Utf8Cell(sms.another), Utf8Cell(sms.phone),
                                 "->", "-", "-", "-", "-", "-", "-", "-"});
            for (const Message* message : sms.messages) {
                std::vector<ReportLink> links;
                for (const MessageAttachment& attachment : message->attachments) {
                    links.push_back(copier.Copy(attachment));
                }
                const bool showSender = sms.group && message->type == 0;
                table.AddRowWithLinks(
                    {"", "", "", "->", Utf8Cell(message->date),
                     message->type != 0 ? "Sent" : "Received",
                     Utf8Cell(TextWithoutAttachmentMarks(message->text)),
                     showSender ? Utf8Cell(message->SenderLabel()) : "", MarksOf(*obj, *message),
                     ReactionsOf(*obj, *message)},
                    links);
            }
        });
}

int DomainExport::ExportContacts(ExportObj* obj) {
    return ExportReport<Contact>(
        obj,
        {"ID", "Name", "Organization", "Department", "Note", "Birthday", "Job Title", "Nick Name",
         "Create Date", "Type", "Value"},
        {"/Contacts.html", "Contacts"}, [](DhArray& table, const Contact& contact, int k) {
            table.AddRow(false,
                         {std::to_string(k), Utf8Cell(contact.name), Utf8Cell(contact.organization),
                          Utf8Cell(contact.department), Utf8Cell(contact.note),
                          Utf8Cell(contact.birthday), Utf8Cell(contact.jobTitle),
                          Utf8Cell(contact.nickName), Utf8Cell(contact.creationDate), "-", "-"});
            for (size_t i = 0; i < contact.properties.size(); ++i) {
                const ContactProperty* property = contact.properties[i];
                const wxString kind =
                    i < contact.property_kinds.size() ? contact.property_kinds[i] : wxString();
                std::vector<std::string> cells(9);
                cells.push_back(Utf8Cell(ContactLabelText(property->first, kind)));
                cells.push_back(Utf8Cell(property->second));
                table.AddRow(false, cells);
            }
        });
}
