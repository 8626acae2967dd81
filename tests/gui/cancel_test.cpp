#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/progdlg.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/stopwatch.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/main_frame_idevice_backup.h"
#include "demo_backups.h"
#include "domain/domain_ark.h"
#include "domain/domain_language.h"
#include "domain/kind_table.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "thread/job_group.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"

using namespace guitest;
using testsupport::TempDir;

namespace {

// Closing must not wait for work that could go on for minutes. The bound is half a second, what
// a user still takes for at once; the work it cuts short would take seconds, so a pass is not
// luck, and the margin left for a test machine busy with other tests is many times what the close
// itself needs (a few ms here; a copy under way is finished first). The sanitizers make tearing
// down thousands of grid cells many times slower (about 150 ms); the work cut short still takes
// far longer than the wider bound, and that the copies stop is checked by their count as well.
#ifdef QUILLMARK_SANITIZED
const long kCloseBoundMs = 1000;
#else
const long kCloseBoundMs = 500;
#endif

// The long export: this many copies of one picture of this size.
constexpr int kLongExportPictures = 4000;
constexpr int kLongExportPictureBytes = 320 * 1024;

// A libArk read that goes on until it is told to stop, as one over a huge or hostile database.
std::atomic<bool> gReading{false};
std::atomic<bool> gStopRequested{false};

plist_t EndlessRead(BackupDevice*, iDeviceContentType) {
    gReading = true;
    wxStopWatch watch;
    while (!gStopRequested.load() && watch.Time() < 30000) wxMilliSleep(1);
    return nullptr;
}
void StopRead(BackupDevice*) { gStopRequested = true; }
void ResumeRead(BackupDevice*) {}

char* DamagedMessages(BackupDevice*, iDeviceContentType type) {
    return type == kContentMessages ? strdup("sms.db could not be read: file is damaged") : nullptr;
}

// Every kind loaded and empty: opening the device starts no loader.
void LoadNothing(Device& device) {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        KindOf(kind).Store(device, KindOf(kind).MakeRecords(nullptr, nullptr));
    }
}

// count pictures that are all the file at path, with a thumbnail made already or none yet.
std::unique_ptr<PhotoList> CopiesOf(const std::string& path, int count, bool thumbnails) {
    auto photos = std::make_unique<PhotoList>();
    for (int i = 0; i < count; ++i) {
        auto photo = std::make_unique<Photo>();
        photo->path = wxString::FromUTF8(path);
        photo->file_name = wxString::Format("IMG_%05d.JPG", i);
        if (thumbnails) photo->thumbnail.reset(new wxBitmap(1, 1));
        photos->push_back(std::move(photo));
    }
    return photos;
}

class CancelTest : public ::testing::Test {
protected:
    CancelTest() { gReading = gStopRequested = false; }
    ~CancelTest() override {
        DomainArk::cancelReading = &CancelBackupDevice;
        DomainArk::resumeReading = &ResumeBackupDevice;
        DomainArk::contentProblem = &GetContentProblem;
        JobGroup::RefuseStartsForTest(0);
    }

    void OpenWindow() {
        window_ = std::make_unique<MainWindowFixture>(user_, root_);
        list_ = window_->frame->GetListWindow();
        page_ = window_->frame->GetKindWindow();
        alive_ = window_->frame;
    }
    void Open(Device* device) {
        list_->Hide();
        list_->Notify(device);
    }
    // Closes the main window as its close box does; the time until it is gone.
    long CloseMs() {
        wxStopWatch watch;
        window_->frame->Close(true);
        while (alive_.get() != nullptr && watch.Time() < 10000) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        const long took = watch.Time();
        EXPECT_EQ(alive_.get(), nullptr);
        return took;
    }

    // Outlives the window: its grids read their cells from the device's records.
    Device device_;
    TempDir user_;
    TempDir root_;
    std::unique_ptr<MainWindowFixture> window_;
    wxWeakRef<wxFrame> alive_;
    DhRecoveryListWindow* list_ = nullptr;
    DhRecoveryKindWindow* page_ = nullptr;

    // The demo backups opened with a libArk read that goes on until it is told to stop.
    void StartEndlessLoad() {
        testsupport::WriteDemoBackups(root_.Path());
        OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return !list_->GetDevices().empty(); }));
        DomainArk::service[kArkSlotGetContentList] = reinterpret_cast<void*>(&EndlessRead);
        DomainArk::cancelReading = &StopRead;
        DomainArk::resumeReading = &ResumeRead;
        Open(list_->GetDevices().front());
    }

    // kLongExportPictures ticked pictures on the page, Recover pressed and out chosen: the copies take
    // seconds. modal answers the dialogs until it goes.
    void StartLongExport(const std::string& out, ModalRecorder& modal);
};

TEST_F(CancelTest, ClosingDuringALongLoadStopsTheReadAndReturnsAtOnce) {
    StartEndlessLoad();
    ASSERT_TRUE(PumpUntil([] { return gReading.load(); }));
    EXPECT_FALSE(page_->GetBackButton()->IsEnabled());

    EXPECT_LT(CloseMs(), kCloseBoundMs);
    EXPECT_TRUE(gStopRequested.load()) << "libArk was asked to stop its read";
}

// A kind not read yet is not shown as empty: its count is a loading mark until it arrives.
TEST_F(CancelTest, KindsStillLoadingShowALoadingMark) {
    StartEndlessLoad();
    ASSERT_TRUE(PumpUntil([] { return gReading.load(); }));
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const wxString label = page_->GetTree()->GetItemText(page_->GetKindItem(
            static_cast<TreeCtrlIcon_Kind>(kind)));
        EXPECT_TRUE(label.EndsWith(wxString::FromUTF8(" (…)"))) << label;
    }
    EXPECT_LT(CloseMs(), kCloseBoundMs);
}

void CancelTest::StartLongExport(const std::string& out, ModalRecorder& modal) {
    OpenWindow();
    // Thousands of pictures of one file: the copies take seconds, while the grid stays small
    // enough that tearing it down is not what the close waits for.
    const std::string picture = root_.Path() + "picture.jpg";
    testsupport::WriteFile(picture, std::string(kLongExportPictureBytes, 'p'));
    Device& device = device_;
    LoadNothing(device);
    device.cameraRoll = CopiesOf(picture, kLongExportPictures, true);
    Open(&device);
    page_->GetTree()->SelectItem(page_->GetKindItem(TreeCtrlIcon_CameraRoll));
    PumpEvents();
    ASSERT_NE(page_->GetCurrentView(), nullptr);
    page_->GetCheckAll()->SetValue(true);
    wxCommandEvent checkAll(wxEVT_CHECKBOX, kKindCheckAllId);
    checkAll.SetInt(1);
    page_->GetEventHandler()->ProcessEvent(checkAll);

    testsupport::MakeDirs(out);
    modal.inspect = [out](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog)) chooser->wxDirDialogBase::SetPath(out);
    };
    wxCommandEvent press(wxEVT_BUTTON, kKindRecoverButtonId);
    press.SetEventObject(page_->GetRecoverButton());
    page_->GetRecoverButton()->GetEventHandler()->ProcessEvent(press);
}

// The files in a folder, counted without reading them: the wait below must not fall behind the
// copies it waits for.
size_t FilesIn(const std::string& folder) {
    const std::filesystem::directory_iterator entries(folder);
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

TEST_F(CancelTest, ClosingDuringALongExportReturnsAtOnceAndStopsCopying) {
    const std::string out = user_.Path() + "out";
    // Alive to the end: an export that ended early says so in a message, which must not wait for
    // a click.
    ModalRecorder modal(wxID_OK);
    StartLongExport(out, modal);
    ASSERT_EQ(page_->GetRemainingUnits(), 1) << "the export is running";
    ASSERT_TRUE(PumpUntil([&] { return FilesIn(out) >= 10; }));
    ASSERT_EQ(page_->GetRemainingUnits(), 1) << "the export is still running when closed";

    EXPECT_LT(CloseMs(), kCloseBoundMs);
    const size_t copied = FilesIn(out);
    wxMilliSleep(50);
    EXPECT_EQ(FilesIn(out), copied) << "no copy after the close";
    EXPECT_LT(copied, static_cast<size_t>(kLongExportPictures));
}

// Progress as items reached of the total, with Cancel: the export stops, what it wrote is whole,
// and the end says how many of how many were written and offers to open the folder.
TEST_F(CancelTest, ALongExportShowsProgressAndItsCancelStopsIt) {
    TempDir bin;
    const std::string opened = bin.Path() + "opened.txt";
    testsupport::WriteFile(bin.Path() + "xdg-open",
                           "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
    ASSERT_EQ(0, chmod((bin.Path() + "xdg-open").c_str(), 0755));
    const std::string path = bin.Path() + ":" + std::getenv("PATH");
    testsupport::ScopedEnv onPath("PATH", path.c_str());

    const std::string out = user_.Path() + "out";
    ModalRecorder modal;
    modal.answerFor = [](wxDialog* dialog) {
        return dynamic_cast<wxDirDialog*>(dialog) != nullptr ? wxID_OK : wxID_YES;
    };
    StartLongExport(out, modal);
    wxGenericProgressDialog* progress = page_->GetExportProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(kLongExportPictures, progress->GetRange());
    ASSERT_TRUE(PumpUntil([&] { return progress->GetValue() > 0; }));
    EXPECT_TRUE(progress->GetMessage().EndsWith(
        wxString::FromUTF8(" of " + std::to_string(kLongExportPictures) + "…")))
        << progress->GetMessage();

    wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(PumpUntil([&] { return page_->GetRemainingUnits() == 0; }));
    PumpEvents();
    EXPECT_EQ(page_->GetExportProgress(), nullptr);

    const std::map<std::string, std::string> files = testsupport::SnapshotFolder(out);
    ASSERT_FALSE(modal.shown.empty());
    EXPECT_EQ("Recovery cancelled: " + std::to_string(files.size()) +
                  " of " + std::to_string(kLongExportPictures) + " item(s) written to:\n" + out,
              modal.shown.back().message);
    EXPECT_LT(files.size(), static_cast<size_t>(kLongExportPictures));
    for (const auto& file : files) {
        EXPECT_EQ(static_cast<size_t>(kLongExportPictureBytes), file.second.size()) << file.first;
    }
    EXPECT_TRUE(PumpUntil([&] { return testsupport::ReadFile(opened) == out; }));
}

TEST_F(CancelTest, ClosingWhileThumbnailsAreMadeReturnsAtOnce) {
    OpenWindow();
    wxImage image(640, 480);
    image.SetRGB(wxRect(0, 0, 320, 480), 200, 0, 0);
    const std::string picture = root_.Path() + "picture.jpg";
    ASSERT_TRUE(image.SaveFile(picture, wxBITMAP_TYPE_JPEG));
    LoadNothing(device_);
    device_.cameraRoll = CopiesOf(picture, 5000, false);
    Open(&device_);
    page_->GetTree()->SelectItem(page_->GetKindItem(TreeCtrlIcon_CameraRoll));
    wxGrid* grid = page_->GetCurrentView();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetNumberRows() > 0; }));
    ASSERT_EQ(page_->GetRemainingUnits(), 1) << "thumbnails are still being made";

    EXPECT_LT(CloseMs(), kCloseBoundMs);
    EXPECT_EQ(device_.cameraRoll->back()->thumbnail, nullptr) << "the last one was never made";
}

// No thread to be had: the page stays usable, and a refused export says nothing was written.
TEST_F(CancelTest, AWorkerThatCannotStartLeavesThePageUsable) {
    OpenWindow();
    Device& device = device_;
    JobGroup::RefuseStartsForTest(1);
    Open(&device);
    EXPECT_TRUE(page_->GetBackButton()->IsEnabled());
    EXPECT_EQ(page_->GetRemainingUnits(), 0);
    EXPECT_FALSE(KindOf(TreeCtrlIcon_Notes).IsLoaded(device));

    // Opened again with threads to be had, it loads.
    wxCommandEvent back(wxEVT_BUTTON, kKindBackButtonId);
    back.SetEventObject(page_->GetBackButton());
    page_->GetBackButton()->GetEventHandler()->ProcessEvent(back);
    Open(&device);
    ASSERT_TRUE(PumpUntil([&] { return page_->GetRemainingUnits() == 0; }));
    EXPECT_TRUE(KindOf(TreeCtrlIcon_Notes).IsLoaded(device));
    EXPECT_TRUE(page_->GetBackButton()->IsEnabled());
}

TEST_F(CancelTest, AKindReadIncompletelyIsMarkedInTheTree) {
    OpenWindow();
    DomainArk::contentProblem = &DamagedMessages;
    Device& device = device_;
    Open(&device);
    ASSERT_TRUE(PumpUntil([&] { return page_->GetRemainingUnits() == 0; }));
    EXPECT_EQ(page_->GetTree()->GetItemText(page_->GetKindItem(TreeCtrlIcon_Messages)),
              "Messages (0) !");
    EXPECT_EQ(page_->GetTree()->GetItemTextColour(page_->GetKindItem(TreeCtrlIcon_Messages)),
              *wxRED);
    EXPECT_EQ(page_->GetTree()->GetItemText(page_->GetKindItem(TreeCtrlIcon_Notes)), "Notes (0)");
    EXPECT_EQ(device.problems[TreeCtrlIcon_Messages], "sms.db could not be read: file is damaged");
    wxTreeEvent tip(wxEVT_TREE_ITEM_GETTOOLTIP, page_->GetTree(),
                    page_->GetKindItem(TreeCtrlIcon_Messages));
    page_->GetTree()->GetEventHandler()->ProcessEvent(tip);
    EXPECT_EQ(tip.GetLabel(), "sms.db could not be read: file is damaged");

    // The mark stays over a language change and goes with Back.
    wxCommandEvent german(wxEVT_MENU, kLanguageGerman);
    window_->frame->ProcessWindowEvent(german);
    EXPECT_TRUE(page_->GetTree()
                    ->GetItemText(page_->GetKindItem(TreeCtrlIcon_Messages))
                    .EndsWith(" (0) !"));
    wxCommandEvent english(wxEVT_MENU, kLanguageEnglish);
    window_->frame->ProcessWindowEvent(english);
    wxCommandEvent back(wxEVT_BUTTON, kKindBackButtonId);
    back.SetEventObject(page_->GetBackButton());
    page_->GetBackButton()->GetEventHandler()->ProcessEvent(back);
    EXPECT_EQ(page_->GetTree()->GetItemText(page_->GetKindItem(TreeCtrlIcon_Messages)),
              "Messages (0)");
}

}  // namespace
