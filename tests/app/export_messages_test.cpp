// Messages.html of a group conversation: senders of received messages, edit marks, reactions,
// and attachments copied into a folder beside the report and linked from their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::TempDir;

namespace {

Message* NewMessage(const char* text, uint64_t type, const char* sender = "",
                    const char* senderName = "") {
    auto* message = new Message;
    message->text = wxString::FromUTF8(text);
    message->date = "2024-05-01 09:00:00";
    message->type = type;
    message->sender = sender;
    message->senderName = senderName;
    return message;
}

MessageAttachment Attachment(const char* name, const std::string& path) {
    MessageAttachment attachment;
    attachment.fileName = name;
    attachment.mimeType = "image/jpeg";
    attachment.path = wxString::FromUTF8(path);
    return attachment;
}

// The href values of a report, as written.
std::vector<std::string> Links(const std::string& text) {
    std::vector<std::string> links;
    const std::string open = "href=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t begin = at + open.size();
        links.push_back(text.substr(begin, text.find('"', begin) - begin));
    }
    return links;
}

std::string Decoded(const std::string& href) {
    std::string text;
    for (size_t i = 0; i < href.size(); ++i) {
        if (href[i] == '%' && i + 2 < href.size()) {
            text += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += href[i];
        }
    }
    return text;
}

TEST(MessagesReportTest, GroupConversationWithSendersMarksReactionsAndAttachments) {
    TempDir source;
    testsupport::WriteFile(source.Path() + "a", "first picture");
    testsupport::WriteFile(source.Path() + "b", "second picture");
    Records<Sms> conversations;
    Sms& group = conversations.Add();
    group.another = "Trip";
    group.phone = "+15550102000, bo@example.com";
    group.group = true;
    Message* bo = NewMessage("Look \xEF\xBF\xBC\xEF\xBF\xBC", 0, "bo@example.com", "Bo Ng");
    // Two attachments of one name, one whose copy the backup lacks, one with a crafted name.
    bo->attachments = {Attachment("IMG 1.jpg", source.Path() + "a"),
                       Attachment("IMG 1.jpg", source.Path() + "b"),
                       Attachment("gone.jpg", ""),
                       Attachment("../../evil\".jpg", source.Path() + "a")};
    MessageReaction love;
    love.kind = "love";
    love.sender = "+15550102000";
    love.senderName = "Ann Lee";
    MessageReaction mine;
    mine.kind = "like";
    mine.type = 1;
    bo->reactions = {love, mine};
    Message* own = NewMessage("Fixed", 1);
    own->edited = true;
    Message* stranger = NewMessage("", 0, "+447700900123");
    stranger->unsent = true;
    group.messages = {bo, own, stranger};

    TempDir out;
    const std::string folder = out.Path() + "out";
    testsupport::MakeDirs(folder + "/Messages_files");
    testsupport::WriteFile(folder + "/Messages_files/IMG 1.jpg", "kept");
    ASSERT_EQ(0, RunExport(TreeCtrlIcon_Messages, conversations.list, {0}, folder).failed);

    const Report report = ReadReport(folder + "/Messages.html");
    ASSERT_EQ(5u, report.rows.size());
    EXPECT_EQ(Cells({"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text",
                     "Sender", "Marks", "Reactions", "Attachments"}),
              report.rows[0].cells);
    const std::vector<std::string>& first = report.rows[2].cells;
    ASSERT_EQ(11u, first.size());
    EXPECT_EQ("Look ", first[6]);  // the attachment marks stand for the links
    EXPECT_EQ("Bo Ng", first[7]);
    EXPECT_EQ("Loved (Ann Lee), Liked (Me)", first[9]);
    EXPECT_EQ(Cells({"", "", "", "->", "2024-05-01 09:00:00", "Sent", "Fixed", "", "Edited", "",
                     ""}),
              report.rows[3].cells);
    EXPECT_EQ("+447700900123", report.rows[4].cells[7]);  // no name: the number
    EXPECT_EQ("Unsent", report.rows[4].cells[8]);

    // The file there before is kept; the copies take free names and are linked by them.
    EXPECT_EQ("kept", testsupport::ReadFile(folder + "/Messages_files/IMG 1.jpg"));
    const std::vector<std::string> copies = ListFolder(folder + "/Messages_files");
    ASSERT_EQ(4u, copies.size());
    EXPECT_EQ((std::vector<std::string>{"Messages.html", "Messages_files"}), ListFolder(folder));
    std::vector<std::string> linked;
    for (const std::string& href : Links(report.text)) linked.push_back(Decoded(href));
    EXPECT_EQ((std::vector<std::string>{"Messages_files/IMG 1(1).jpg",
                                        "Messages_files/IMG 1(2).jpg", "Messages_files/evil\".jpg"}),
              linked);
    EXPECT_EQ("second picture", testsupport::ReadFile(folder + "/Messages_files/IMG 1(2).jpg"));
    EXPECT_EQ(std::string::npos, report.text.find("evil\""));
    EXPECT_NE(std::string::npos, report.text.find("gone.jpg"));
    EXPECT_EQ(std::string::npos, report.text.find("href=\"Messages_files/gone"));
}

}  // namespace
