#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

#include "app/main_frame_idevice_backup.h"
#include "domain/domain_option.h"
#include "gui_support.h"
#include "http_server.h"
#include "temp_dir.h"

using namespace guitest;
using testsupport::TempDir;

namespace {

const std::string kFailed = "Update failed!Please check if the network is available.";

std::string UpdateFile(const std::string& product, const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versions>\n"
           "  <product name=\"Some Other Tool\" version=\"9.0.0\"/>\n"
           "  <product name=\"" +
           product + "\" version=\"" + version + "\"/>\n</versions>\n";
}

// Takes connections on 127.0.0.1 into its backlog and never answers: a check waits on it.
class SilentServer {
public:
    SilentServer() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 4);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/silent-update.xml";
    }

private:
    int fd_;
    int port_ = 0;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest()
        : server_({{"/newer-update.xml", UpdateFile("Brightfold Quillmark", "2.1.33")},
                   {"/same-update.xml", UpdateFile("Brightfold Quillmark", "2.1.32")},
                   {"/older-update.xml", UpdateFile("Brightfold Quillmark", "2.1.9")},
                   {"/other-update.xml", UpdateFile("Brightfold Inkwell", "3.0.0")},
                   {"/garbage-update.xml", "\x01\x02 this is <not xml"},
                   {"/empty-update.xml", ""}}),
          window_(user_, root_) {}

    // Runs one check from the menu against url and returns the dialogs it led to.
    ModalRecorder& Check(const std::string& url, int milliseconds = 10000) {
        recorder_.reset(new ModalRecorder(wxID_NO));
        kOption->m_updateUrl = wxString::FromUTF8(url);
        wxCommandEvent event(wxEVT_MENU, kMenuCheckForUpdate);
        window_.frame->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(PumpUntil([&] { return !recorder_->shown.empty(); }, milliseconds));
        PumpEvents();
        return *recorder_;
    }

    HttpServer server_;
    TempDir user_;
    TempDir root_;
    MainWindowFixture window_;
    std::unique_ptr<ModalRecorder> recorder_;
};

TEST_F(UpdateCheckTest, EachOutcomeShowsItsMessage) {
    struct Case {
        const char* path;
        std::string message;
    } cases[] = {
        {"/same-update.xml", "This version of Brightfold Quillmark(2.1.32) is the latest version."},
        {"/older-update.xml",
         "This version of Brightfold Quillmark(2.1.32) is the latest version."},
        {"/newer-update.xml",
         "A new version of Brightfold Quillmark(2.1.33) is available. Click Yes to open "
         "download page."},
        {"/other-update.xml", kFailed},
        {"/garbage-update.xml", kFailed},
        {"/empty-update.xml", kFailed},
        {"/absent-update.xml", kFailed},  // a 404 page is not an update file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = server_.Requests();
        ModalRecorder& shown = Check(server_.Url(c.path));
        ASSERT_EQ(1u, shown.shown.size());
        EXPECT_EQ("Brightfold Quillmark", shown.shown[0].caption);
        EXPECT_EQ(c.message, shown.shown[0].message);
        EXPECT_EQ(before + 1, server_.Requests());
    }
}

TEST_F(UpdateCheckTest, NoServerFailsHonestlyAndSaysWhyOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    ModalRecorder& shown =
        Check("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/quillmark-update.xml");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, shown.shown.size());
    EXPECT_EQ(kFailed, shown.shown[0].message);
    EXPECT_NE(std::string::npos, printed.find("error num: 7\n")) << printed;  // couldn't connect
}

TEST_F(UpdateCheckTest, ShippedAddressFailsWhereNoServerAnswers) {
    ASSERT_TRUE(kOption->m_updateUrl.EndsWith("-update.xml"));
    // The name look-up may wait for the system's resolver to give up.
    ModalRecorder& shown = Check(kOption->m_updateUrl.utf8_string(), 120000);
    ASSERT_EQ(1u, shown.shown.size());
    EXPECT_EQ(kFailed, shown.shown[0].message);
}

// Closing the window stops a check that is still waiting. libcurl looks at the request to stop
// at least once a second while it waits, so the close is bounded by that, not by the server.
TEST_F(UpdateCheckTest, ClosingDuringACheckStopsItAndShowsNothing) {
    SilentServer silent;
    recorder_.reset(new ModalRecorder(wxID_NO));
    kOption->m_updateUrl = wxString::FromUTF8(silent.Url());
    wxCommandEvent event(wxEVT_MENU, kMenuCheckForUpdate);
    window_.frame->GetEventHandler()->ProcessEvent(event);
    PumpUntil([] { return false; }, 200);  // the request is sent and waits for an answer

    wxWeakRef<wxFrame> alive(window_.frame);
    wxStopWatch watch;
    window_.frame->Close(true);
    while (alive.get() != nullptr && watch.Time() < 30000) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_LT(watch.Time(), 2000);
    PumpEvents();
    EXPECT_TRUE(recorder_->shown.empty()) << "a stopped check tells nothing";
}

}  // namespace
