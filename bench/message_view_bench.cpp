// The conversation view with a 5,000-message group chat: the time from choosing the
// conversation to a laid-out view, next to laying out every bubble, and the longest paint while
// scrolling through it page by page. Needs a display (xvfb-run -a).
//   message_view_bench [MESSAGES]
#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/image_util.h"
#include "domain/kind_records.h"
#include "window/content/dh_kind_message_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::unique_ptr<Sms> GroupChat(int count) {
    auto sms = std::make_unique<Sms>();
    sms->another = "Trip";
    sms->group = true;
    MessageReaction love;
    love.kind = "love";
    for (int i = 0; i < count; ++i) {
        auto* message = new Message;
        std::string text = "Message " + std::to_string(i) + ": ";
        for (int w = 0; w < i % 40; ++w) text += "word ";
        if (i % 9 == 0) text += "\nand a second paragraph";
        message->text = wxString::FromUTF8(text);
        message->date = "2024-05-01 10:00:00";
        message->type = i % 3 == 0 ? 1 : 0;
        message->sender = "+15550102000";
        message->senderName = "Ann Lee";
        if (i % 25 == 0) message->reactions.push_back(love);
        if (i % 50 == 0) {
            MessageAttachment picture;
            picture.fileName = "IMG_0001.HEIC";
            picture.mimeType = "image/heic";
            message->attachments.push_back(picture);
        }
        sms->messages.push_back(message);
    }
    return sms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 1;
    }
    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    ImageUtil::SetThemeArchive(std::string(QUILLMARK_STAGE_DIR) + "/Themes/default.zip");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 600));
    auto* view = new DhKindMessageWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 560));
    frame->Show();
    const std::unique_ptr<Sms> chat = GroupChat(count);

    std::vector<double> opened;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        view->ChangeMessage(chat.get(), 0);
        opened.push_back(Milliseconds(start));
    }
    // Scrolling through: each page drawn as a paint would, laying out what it meets.
    wxBitmap page(420, 560);
    double longestPage = 0;
    int pages = 0;
    const Clock::time_point throughStart = Clock::now();
    for (int top = 0; top < view->GetVirtualSize().y; top += 560, ++pages) {
        const Clock::time_point start = Clock::now();
        wxMemoryDC dc(page);
        view->DrawMessageShows(dc, top, top + 560);
        longestPage = std::max(longestPage, Milliseconds(start));
    }
    const double through = Milliseconds(throughStart);
    // Everything at once, as the view did before it laid out only what is seen.
    std::vector<double> whole;
    for (int run = 0; run < 3; ++run) {
        view->ChangeMessage(chat.get(), 0);
        const Clock::time_point start = Clock::now();
        view->LayOutRange(0, 1 << 30);
        whole.push_back(Milliseconds(start));
    }
    std::printf("conversation view, %d-message group chat:\n", count);
    std::printf("  choosing it, laid out to the view (median of 5): %.1f ms\n", Median(opened));
    std::printf("  then every remaining bubble laid out at once (median of 3): %.1f ms\n",
                Median(whole));
    std::printf("  scrolling through %d pages: %.1f ms in all, longest page %.1f ms\n", pages,
                through, longestPage);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
