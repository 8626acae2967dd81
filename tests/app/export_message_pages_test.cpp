// A large Messages export: an index of the conversations and a page each, so that a browser
// opens them in seconds; a small one stays one table (the other Messages tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::TempDir;

namespace {

TEST(MessagePagesTest, ALargeExportIsAnIndexWithAPagePerConversation) {
    TempDir backup;
    const std::string picture = backup.Path() + "picture";
    testsupport::WriteFile(picture, "jpeg");
    Records<Sms> conversations;
    const int counts[] = {20000, 3};
    for (const int count : counts) {
        Sms& talk = conversations.Add();
        talk.another = wxString::Format("Person %d", count);
        talk.phone = wxString::Format("+1 555 %d", count);
        for (int m = 0; m < count; ++m) {
            auto* message = new Message;
            message->text = wxString::Format("message %d", m);
            message->date = "2015-01-01 10:00:00";
            talk.messages.push_back(message);
        }
    }
    MessageAttachment attachment;
    attachment.fileName = "IMG 1.jpg";
    attachment.mimeType = "image/jpeg";
    attachment.path = picture;
    conversations.list[1]->messages[0]->attachments.push_back(attachment);

    TempDir out;
    const std::string folder = out.Path() + "out";
    testsupport::MakeDirs(folder);
    ASSERT_EQ(0, RunExport(TreeCtrlIcon_Messages, conversations.list, {1, 0}, folder).failed);
    EXPECT_EQ((std::vector<std::string>{"Messages.html", "Messages_files", "Messages_pages"}),
              ListFolder(folder));
    EXPECT_EQ((std::vector<std::string>{"1.html", "2.html"}), ListFolder(folder + "/Messages_pages"));

    // The index: a row per conversation in export order, its message count linking its page.
    const Report index = ReadReport(folder + "/Messages.html");
    EXPECT_EQ("Messages", index.title);
    ASSERT_EQ(3u, index.rows.size());
    EXPECT_EQ(Cells({"ID", "Name", "Phone Number", "Messages"}), index.rows[0].cells);
    EXPECT_EQ(Cells({"1", "Person 3", "+1 555 3", "3"}), index.rows[1].cells);
    EXPECT_EQ("Messages_pages/1.html", index.rows[1].links.back());
    EXPECT_EQ(Cells({"2", "Person 20000", "+1 555 20000", "20000"}), index.rows[2].cells);
    EXPECT_EQ("Messages_pages/2.html", index.rows[2].links.back());

    // A page: the rows the single table would hold for that conversation; its attachment links
    // lead out of the pages' folder to the copies.
    const Report small = ReadReport(folder + "/Messages_pages/1.html");
    EXPECT_EQ("Person 3", small.title);
    ASSERT_EQ(1u + 1u + 3u, small.rows.size());
    EXPECT_EQ("1", small.rows[1].cells[0]);
    EXPECT_EQ("message 0", small.rows[2].cells[6]);
    EXPECT_EQ("../Messages_files/IMG%201.jpg", small.rows[2].links.back());
    EXPECT_EQ("jpeg", testsupport::ReadFile(folder + "/Messages_files/IMG 1.jpg"));
    EXPECT_EQ(1u + 1u + 20000u, ReadReport(folder + "/Messages_pages/2.html").rows.size());
}

}  // namespace
