// The conversation view: where bubbles go, how texts become lines, what is drawn, and a theme
// that lacks a piece.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>
#include <vector>

#include "common/image_util.h"
#include "domain/kind_records.h"
#include "gui_support.h"
#include "skin_support.h"
#include "temp_dir.h"
#include "window/content/dh_kind_message_window.h"

using skintest::PixelOf;

namespace {

const int kTopHeight = 24;  // heights of the shipped pieces
const int kBottomHeight = 18;
const wxColour kIncoming(0xE9, 0xED, 0xF3);
const wxColour kOutgoing(0xD3, 0xE3, 0xFF);

struct Line {
    const char* text;
    uint64_t type;  // non-zero: sent
};

std::unique_ptr<Sms> Conversation(const std::vector<Line>& lines) {
    auto sms = std::make_unique<Sms>();
    sms->another = "Ada";
    int minute = 0;
    for (const Line& line : lines) {
        auto* message = new Message;
        message->text = wxString::FromUTF8(line.text);
        message->type = line.type;
        message->date = wxString::Format("2023-05-01 10:%.2d:00", minute++);
        sms->messages.push_back(message);
    }
    return sms;
}

class MessageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::UseStagedSkin();
        frame_ = new wxFrame(nullptr, wxID_ANY, "messages", wxDefaultPosition, wxSize(600, 500));
        panel_ = new wxPanel(frame_);
        // Lower than any conversation, narrower than the 400-pixel virtual width.
        view_ = new DhKindMessageWindow(panel_, wxID_ANY, wxPoint(0, 0), wxSize(360, 80));
        frame_->Show();
        guitest::PumpEvents();
    }
    void TearDown() override {
        frame_->Destroy();
        guitest::PumpEvents();
        ImageUtil::SetThemeArchive("");
    }

    // The whole virtual area as the view paints it.
    wxImage Render() {
        const wxSize size = view_->GetVirtualSize();
        wxBitmap bitmap(size.x, size.y);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            view_->DrawMessageShows(dc, 0, size.y);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    DhKindMessageWindow* view_ = nullptr;
};

TEST_F(MessageViewTest, OneReceivedLineIsOneBubbleAtTheLeft) {
    auto sms = Conversation({{"See you at noon", 0}});
    view_->ChangeMessage(sms.get(), 0);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 1u);
    const MessageShow& show = *shows[0];
    EXPECT_EQ(show.m_outgoing, 0);
    EXPECT_EQ(show.m_topX, 2);
    EXPECT_EQ(show.m_centerX, 2);
    EXPECT_EQ(show.m_bottomX, 2);
    EXPECT_EQ(show.m_topY, 20);
    EXPECT_EQ(show.m_textOffsetX, 22);
    EXPECT_EQ(show.m_date, "2023-05-01 10:00:00");
    EXPECT_EQ(show.m_centerY, 20 + kTopHeight);
    EXPECT_EQ(show.m_lines, wxArrayString(1, "See you at noon"));
    EXPECT_GT(show.m_lineHeight, 5);
    EXPECT_LE(show.m_lineHeight, view_->GetCharHeight() + 4);
    EXPECT_EQ(show.m_centerHeight, 10 + show.m_lineHeight + 6);
    EXPECT_EQ(show.m_bottomY, show.m_centerY + show.m_centerHeight);
    const int bubble = show.m_bottomY - show.m_topY + kBottomHeight;
    EXPECT_EQ(view_->GetVirtualSize(), wxSize(400, bubble + 20 + 100));
}

TEST_F(MessageViewTest, SentAndReceivedAlternateSidesOneBelowTheOther) {
    auto sms = Conversation({{"hi", 1}, {"hello", 0}, {"how are you", 1}, {"fine\nthanks", 0}});
    view_->ChangeMessage(sms.get(), 3);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 4u);
    int expectedTop = 20;
    int total = 0;
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(i);
        const MessageShow& show = *shows[i];
        const bool sent = i % 2 == 0;
        EXPECT_EQ(show.m_outgoing, sent ? 1 : 0);
        EXPECT_EQ(show.m_topX, sent ? 120 : 2);
        EXPECT_EQ(show.m_textOffsetX, sent ? 10 : 22);
        EXPECT_EQ(show.m_topY, expectedTop);
        EXPECT_EQ(show.m_centerHeight,
                  10 + static_cast<int>(show.m_lines.size()) * (show.m_lineHeight + 6));
        expectedTop = show.m_bottomY + kBottomHeight + 20;
        total += show.m_bottomY - show.m_topY + kBottomHeight + 20;
    }
    ASSERT_EQ(shows[3]->m_lines.size(), 2u);
    EXPECT_EQ(shows[3]->m_lines[0], "fine");
    EXPECT_EQ(shows[3]->m_lines[1], "thanks");
    EXPECT_EQ(view_->GetVirtualSize(), wxSize(400, total + 100));

    // Each bubble is drawn in its direction's colour on its side; the gap between stays white.
    const wxImage image = Render();
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(i);
        const MessageShow& show = *shows[i];
        const wxColour colour = show.m_outgoing ? kOutgoing : kIncoming;
        const int inside = show.m_outgoing ? show.m_topX + 100 : show.m_topX + 110;
        EXPECT_EQ(PixelOf(image, inside, show.m_topY + 19), colour);    // top piece, below the date
        EXPECT_EQ(PixelOf(image, inside, show.m_bottomY - 1), colour);  // last middle row
        EXPECT_EQ(PixelOf(image, inside, show.m_bottomY + 4), colour);  // bottom piece
        const int other = show.m_outgoing ? 60 : 300;  // where the other side's bubbles go
        EXPECT_EQ(PixelOf(image, other, show.m_centerY + 4), *wxWHITE);
        EXPECT_EQ(PixelOf(image, inside, show.m_topY - 5), *wxWHITE);
    }
}

// Every line fits the measuring width and together they are the text again.
TEST_F(MessageViewTest, LongTextsAreBrokenIntoLinesThatFit) {
    const std::string words =
        "The quick brown fox jumps over the lazy dog and keeps running far beyond the hills "
        "until the evening comes";
    const std::string unbroken(120, 'x');
    auto sms = Conversation({{words.c_str(), 0}, {unbroken.c_str(), 1}});
    view_->ChangeMessage(sms.get(), 0);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 2u);
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(i);
        const MessageShow& show = *shows[i];
        EXPECT_GT(show.m_lines.size(), 1u);
        wxString joined;
        for (const wxString& line : show.m_lines) {
            EXPECT_LE(view_->GetTextExtent(line).x, 180) << line;
            joined += line;
        }
        EXPECT_EQ(joined, sms->messages[i]->text);
        EXPECT_EQ(show.m_centerHeight,
                  10 + static_cast<int>(show.m_lines.size()) * (show.m_lineHeight + 6));
    }
    // Words stay whole: breaks come after blanks.
    for (const wxString& line : shows[0]->m_lines) {
        if (line != shows[0]->m_lines.Last()) {
            EXPECT_TRUE(line.EndsWith(" ")) << line;
        }
    }
}

TEST_F(MessageViewTest, AnotherConversationReplacesTheBubblesAndBackEmptiesTheView) {
    auto first = Conversation({{"one", 0}, {"two", 1}, {"three", 0}});
    auto second = Conversation({{"only", 1}});
    auto empty = Conversation({});
    view_->ChangeMessage(first.get(), 0);
    ASSERT_EQ(view_->GetMessageShows().size(), 3u);

    view_->ChangeMessage(second.get(), 1);
    ASSERT_EQ(view_->GetMessageShows().size(), 1u);
    EXPECT_EQ(view_->GetMessageShows()[0]->m_topY, 20);
    EXPECT_EQ(view_->GetMessageShows()[0]->m_lines, wxArrayString(1, "only"));

    view_->ChangeMessage(empty.get(), 2);
    EXPECT_TRUE(view_->GetMessageShows().empty());
    EXPECT_EQ(view_->GetVirtualSize(), wxSize(400, 100));

    view_->ChangeMessage(first.get(), 0);
    view_->ResetMessageShow();
    EXPECT_TRUE(view_->GetMessageShows().empty());
    const wxImage image = Render();
    for (int y = 0; y < image.GetHeight(); y += 7) {
        ASSERT_EQ(PixelOf(image, 150, y), *wxWHITE) << y;
    }
}

TEST_F(MessageViewTest, ScrollsOnlyVertically) {
    std::vector<Line> many(40, Line{"a message among many", 0});
    auto sms = Conversation(many);
    view_->ChangeMessage(sms.get(), 0);
    guitest::PumpEvents();

    EXPECT_EQ(view_->GetVirtualSize().x, 400);
    EXPECT_GT(view_->GetVirtualSize().y, 800);
    EXPECT_FALSE(view_->IsScrollbarShown(wxHORIZONTAL));
    EXPECT_TRUE(view_->IsScrollbarShown(wxVERTICAL));
}

// Each bubble starts where the one before ends, its gap included.
void ExpectStacked(const std::vector<MessageShow*>& shows) {
    for (size_t i = 1; i < shows.size(); ++i) {
        ASSERT_EQ(shows[i]->m_senderY, shows[i - 1]->m_bottomY + kBottomHeight + 20) << i;
    }
}

TEST_F(MessageViewTest, GroupBubblesNameTheirSendersAndShowAttachmentsMarksAndReactions) {
    auto sms = Conversation({{"from Bo", 0}, {"mine", 1}, {"pictures \xEF\xBF\xBC", 0}});
    sms->group = true;
    sms->messages[0]->sender = "bo@example.com";
    sms->messages[0]->senderName = "Bo Ng";
    MessageReaction love;
    love.kind = "love";
    sms->messages[0]->reactions = {love};
    sms->messages[1]->edited = true;
    sms->messages[2]->sender = "+447700900123";
    MessageAttachment picture;
    picture.fileName = "IMG_1.jpg";
    picture.mimeType = "image/jpeg";
    picture.path = "/backup/ab/ab12";
    MessageAttachment voice;
    voice.fileName = "Voice.caf";
    voice.mimeType = "audio/x-caf";
    sms->messages[2]->attachments = {picture, voice};
    view_->ChangeMessage(sms.get(), 0);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows[0]->m_sender, "Bo Ng");
    EXPECT_EQ(shows[0]->m_senderY, 20);
    EXPECT_EQ(shows[0]->m_topY, 20 + view_->GetCharHeight() + 2);  // the name above the bubble
    EXPECT_EQ(shows[0]->m_badge, wxString(L"\u2665"));
    EXPECT_TRUE(shows[0]->m_mark.empty());
    EXPECT_TRUE(shows[1]->m_sender.empty());  // the owner's own
    EXPECT_EQ(shows[1]->m_topY, shows[1]->m_senderY);
    EXPECT_EQ(shows[1]->m_mark, "Edited");
    EXPECT_EQ(shows[2]->m_sender, "+447700900123");  // no name: the number
    // The replacement mark is not text; each attachment is a chip of its own below the text.
    EXPECT_EQ(shows[2]->m_lines, wxArrayString(1, "pictures "));
    ASSERT_EQ(shows[2]->m_chips.size(), 2u);
    EXPECT_TRUE(shows[2]->m_chips[0].EndsWith("IMG_1.jpg"));
    EXPECT_TRUE(shows[2]->m_chips[1].EndsWith("Voice.caf"));
    EXPECT_EQ(shows[2]->m_centerHeight, 10 + 3 * (shows[2]->m_lineHeight + 6));
    ExpectStacked(shows);
    const wxImage image = Render();  // draws without asserting
    EXPECT_TRUE(image.IsOk());
}

// Pictures take a thumbnail box below the text; the thumbnail is drawn once it has arrived.
TEST_F(MessageViewTest, PicturesShowTheirThumbnailsOnceTheyArrive) {
    auto sms = Conversation({{"look \xEF\xBF\xBC", 0}});
    MessageAttachment picture;
    picture.fileName = "IMG_1.jpg";
    picture.mimeType = "image/jpeg";
    picture.path = "/backup/ab/ab12";
    picture.picture = 0;
    sms->messages[0]->attachments = {picture};
    auto photo = std::make_unique<Photo>();
    wxImage red(100, 80);
    red.SetRGB(wxRect(0, 0, 100, 80), 0xFF, 0, 0);
    photo->thumbnail.reset(new wxBitmap(red));
    sms->pictures.push_back(std::move(photo));
    view_->ChangeMessage(sms.get(), 0);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 1u);
    const MessageShow& show = *shows[0];
    EXPECT_TRUE(show.m_chips.IsEmpty());
    EXPECT_EQ(show.m_pictures, std::vector<int>{0});
    EXPECT_EQ(show.m_centerHeight,
              10 + (show.m_lineHeight + 6) + DhKindMessageWindow::PictureBox() + 6);
    const int x = show.m_centerX + show.m_textOffsetX + 50;
    const int y = show.m_centerY + 10 + show.m_lineHeight + 6 + 40;
    EXPECT_NE(PixelOf(Render(), x, y), wxColour(0xFF, 0, 0));  // not arrived: its frame only
    sms->picturesReady = 1;
    EXPECT_EQ(PixelOf(Render(), x, y), wxColour(0xFF, 0, 0));
}

// A long conversation lays out only what is near the visible rows; the rest follows as it is
// drawn, and the bubbles stay stacked without gaps or overlaps throughout.
TEST_F(MessageViewTest, LongConversationsAreLaidOutWhereTheyAreSeen) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        texts.push_back(i % 7 == 0 ? std::string("line one\nline two\nline three")
                                   : std::string(static_cast<size_t>(i % 90), 'w') + " end");
    }
    std::vector<Line> lines;
    for (size_t i = 0; i < texts.size(); ++i) lines.push_back({texts[i].c_str(), i % 3 == 0 ? 1u : 0u});
    auto sms = Conversation(lines);
    view_->ChangeMessage(sms.get(), 0);

    const auto& shows = view_->GetMessageShows();
    ASSERT_EQ(shows.size(), 5000u);
    EXPECT_TRUE(shows.front()->m_laidOut);
    EXPECT_FALSE(shows.back()->m_laidOut);
    ExpectStacked(shows);
    const auto virtualHeight = [&] { return view_->GetVirtualSize().y; };
    EXPECT_EQ(virtualHeight(), shows.back()->m_bottomY + kBottomHeight + 100);

    // Drawing the end lays it out; the height follows.
    const int end = virtualHeight();
    wxBitmap bitmap(400, 300);
    {
        wxMemoryDC dc(bitmap);
        view_->DrawMessageShows(dc, end - 400, end);
    }
    EXPECT_TRUE(shows.back()->m_laidOut);
    EXPECT_FALSE(shows[2500]->m_laidOut);
    ExpectStacked(shows);
    EXPECT_EQ(virtualHeight(), shows.back()->m_bottomY + kBottomHeight + 100);

    // Laid out in full, the stack is what laying out everything at once gives.
    {
        wxMemoryDC dc(bitmap);
        view_->DrawMessageShows(dc, 0, 1 << 30);
    }
    for (const MessageShow* show : shows) ASSERT_TRUE(show->m_laidOut);
    ExpectStacked(shows);
    EXPECT_EQ(shows[7]->m_lines.size(), 3u);
    EXPECT_EQ(virtualHeight(), shows.back()->m_bottomY + kBottomHeight + 100);
}

std::vector<std::string>& AssertedMessages() {
    static std::vector<std::string> messages;
    return messages;
}

// A theme archive like the shipped one without one piece of the received bubble.
std::string ThemeWithout(const std::string& folder, const std::string& missing) {
    wxFFileInputStream in(ImageUtil::GetThemeArchive());
    wxZipInputStream zipIn(in);
    const std::string path = folder + "default.zip";
    wxFFileOutputStream out(path);
    wxZipOutputStream zipOut(out);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zipIn.GetNextEntry()), entry) {
        if (entry->GetName(wxPATH_UNIX) == missing) continue;
        zipOut.CopyEntry(entry.release(), zipIn);
    }
    return path;
}

TEST_F(MessageViewTest, AMissingPieceIsNamedAndNothingIsDrawn) {
    testsupport::TempDir dir;
    ImageUtil::SetThemeArchive(ThemeWithout(dir.Path(), "image/content/message/incoming_top.png"));
    wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString& message) {
            AssertedMessages().push_back(message.utf8_string());
        });
    AssertedMessages().clear();
    guitest::ModalRecorder boxes;
    auto* view = new DhKindMessageWindow(panel_, wxID_ANY, wxPoint(0, 0), wxSize(360, 400));
    wxSetAssertHandler(previous);

    EXPECT_EQ(AssertedMessages(), std::vector<std::string>{"incoming_top_->IsOk()"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message,
              "picture can not load: image/content/message/incoming_top.png");

    auto sms = Conversation({{"hello", 0}, {"hi", 1}});
    view->ChangeMessage(sms.get(), 0);
    EXPECT_TRUE(view->GetMessageShows().empty());
    view->Update();
}

}  // namespace
