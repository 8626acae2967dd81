#include <wx/filename.h>

#include <string>
#include <vector>

#include "domain/device.h"
#include "domain/domain_export.h"
#include "domain/domain_export_file.h"
#include "domain/export_report.h"
#include "domain/domain_unlock.h"
#include "domain/export_vcard.h"
#include "domain/message_parts.h"
#include "domain/record_marks.h"

// Conversations and contacts: a numbered summary row per item, then one unnumbered row per
// message or property.

namespace {

// Attachments are copied into a folder beside the report, named after it, and linked from their
// messages by relative paths.
class AttachmentCopier {
public:
    // linkPrefix leads from the page that links the copies to the report's folder.
    AttachmentCopier(const ExportObj& obj, const char* reportFile, const char* linkPrefix = "")
        : folderName_(Utf8Cell(wxFileName(TranslateForExport(obj, reportFile)).GetName()) +
                      "_files"),
          folder_(Utf8Cell(obj.output_dir) + "/" + folderName_),
          linkPrefix_(linkPrefix),
          backup_(obj.device != nullptr ? obj.device->backup : nullptr) {}

    // The link of one attachment; without a copy only its name, as text.
    ReportLink Copy(const MessageAttachment& attachment) {
        ReportLink link{Utf8Cell(attachment.fileName), ""};
        if (attachment.path.empty() || !MakeFolder()) return link;
        const PlainFileUse use(backup_, attachment.path);
        if (!use.IsReadable()) return link;
        std::string written;
        const std::string dest = folder_ + "/" + SafeFileName(link.text);
        if (ExportFileAs(Utf8Cell(attachment.path).c_str(), dest.c_str(), &written) != 0) {
            return link;
        }
        link.href = linkPrefix_ + folderName_ + "/" + written.substr(written.find_last_of('/') + 1);
        return link;
    }

private:
    bool MakeFolder() {
        if (!made_) made_ = MakeExportFolder(folder_);
        return made_;
    }

    std::string folderName_;
    std::string folder_;
    std::string linkPrefix_;
    BackupDevice* backup_;  // decrypts an encrypted backup's attachment for its copy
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

// The rows of one conversation: its summary, then a row per message with its attachments.
class ConversationRows {
public:
    ConversationRows(const ExportObj& obj, AttachmentCopier& copier) : obj_(obj), copier_(copier) {}

    void Add(TableRows& table, const Sms& sms, int k) const {
        table.AddRow(false, {std::to_string(k), Utf8Cell(sms.another), Utf8Cell(sms.phone), "->",
                             "-", "-", "-", "-", "-", "-", "-"});
        for (const Message* message : sms.messages) {
            std::vector<ReportLink> links;
            for (const MessageAttachment& attachment : message->attachments) {
                links.push_back(copier_.Copy(attachment));
            }
            const bool showSender = sms.group && message->type == 0;
            table.AddRowWithLinks(
                {"", "", "", "->", Utf8Cell(message->date),
                 message->type != 0 ? "Sent" : "Received",
                 Utf8Cell(TextWithoutAttachmentMarks(message->text)),
                 showSender ? Utf8Cell(message->SenderLabel()) : "", MarksOf(obj_, *message),
                 ReactionsOf(obj_, *message)},
                links);
        }
    }

private:
    const ExportObj& obj_;
    AttachmentCopier& copier_;
};

const std::initializer_list<const char*> kMessageLabels = {
    "ID",   "Name",   "Phone Number", "Message",   "Date Time",  "Type",
    "Text", "Sender", "Marks",        "Reactions", "Attachments"};

// Above this many messages a browser takes minutes over one table: the report becomes an index
// of the conversations with a page each.
constexpr size_t kMessagesOnOnePage = 20000;

size_t SelectedMessages(const ExportObj& obj) {
    size_t count = 0;
    ForEachSelected<Sms>(obj, [&](const Sms& sms, int) { count += sms.messages.size(); });
    return count;
}

// The index (Messages.html) links one page per conversation in a folder beside it
// ("Messages_pages/1.html"); attachment links of a page lead up out of that folder.
int ExportMessagePages(const ExportObj& obj, const ReportName& name) {
    const std::string pagesName =
        Utf8Cell(wxFileName(TranslateForExport(obj, name.file)).GetName()) + "_pages";
    const std::string folder = Utf8Cell(obj.output_dir) + "/" + pagesName;
    if (!MakeExportFolder(folder)) {
        return static_cast<int>(obj.rows.size());
    }
    AttachmentCopier copier(obj, name.file, "../");
    const ConversationRows rows(obj, copier);
    DhArray index;
    index.AddRow(true, TranslatedLabels(obj, {"ID", "Name", "Phone Number", "Messages"}));
    const std::vector<std::string> labels = TranslatedLabels(obj, kMessageLabels);
    int pagesWritten = 0;
    const int visited = ForEachSelected<Sms>(obj, [&](const Sms& sms, int k) {
        DhArray page;
        page.AddRow(true, labels);
        rows.Add(page, sms, k);
        const std::string file = std::to_string(k) + ".html";
        const std::string title = Utf8Cell(sms.another.empty() ? sms.phone : sms.another);
        const bool written = WriteHtmlPage(obj, page, folder + "/" + file, title.c_str());
        pagesWritten += written ? 1 : 0;
        const ReportLink link{std::to_string(sms.messages.size()),
                              written ? pagesName + "/" + file : ""};
        index.AddRowWithLinks({std::to_string(k), Utf8Cell(sms.another), Utf8Cell(sms.phone)},
                              {link});
    });
    if (visited < 0 || !WriteReportFile(obj, index, name)) return static_cast<int>(obj.rows.size());
    return static_cast<int>(obj.rows.size()) - pagesWritten;
}

}  // namespace

int DomainExport::ExportMessages(ExportObj* obj) {
    const ReportName name = {kReportFile, "Messages"};
    if (obj->format == ExportFormat::Html && SelectedMessages(*obj) > kMessagesOnOnePage) {
        return ExportMessagePages(*obj, name);
    }
    AttachmentCopier copier(*obj, kReportFile);
    const ConversationRows rows(*obj, copier);
    return ExportReport<Sms>(obj, kMessageLabels, name,
                             [&rows](TableRows& table, const Sms& sms, int k) {
                                 rows.Add(table, sms, k);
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
