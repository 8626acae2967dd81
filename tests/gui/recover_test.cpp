// The Recover flow end to end on a sample backup: ticks in the kind page, the folder chooser
// answered through the modal hook, the export thread, and the page after its finished event.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/grid.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame_idevice_backup.h"
#include "demo_backups.h"
#include "domain/kind_records.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"

using namespace guitest;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

class RecoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteDemoBackups(root_.Path());
        window_ = std::make_unique<MainWindowFixture>(user_, root_);
        DhRecoveryListWindow* list = window_->frame->GetListWindow();
        ASSERT_TRUE(PumpUntil([&] { return !list->GetDevices().empty(); }));
        Device* device = nullptr;
        for (Device* d : list->GetDevices()) {
            if (std::string(d->backup->backupPath).find(testsupport::kDemoCurrentBackup) !=
                std::string::npos)
                device = d;
        }
        ASSERT_NE(nullptr, device);
        // What Start Scan does with the chosen row.
        list->Hide();
        list->Notify(device);
        kind_ = window_->frame->GetKindWindow();
        ASSERT_TRUE(PumpUntil([&] { return kind_->GetBackButton()->IsEnabled(); }));
    }

    void Select(TreeCtrlIcon_Kind kind, int rows) {
        kind_->GetTree()->SelectItem(kind_->GetKindItem(kind));
        ASSERT_TRUE(PumpUntil([&] {
            return kind_->GetCurrentView() != nullptr &&
                   kind_->GetCurrentView()->GetNumberRows() == rows &&
                   kind_->GetBackButton()->IsEnabled();
        }));
    }

    // Moves the grid's current cell, as a click or the arrow keys do.
    void MoveTo(int row, int col) {
        kind_->GetCurrentView()->SetGridCursor(row, col);
        PumpEvents();
    }

    void ClickPicture(int row, int col) {
        wxGrid* grid = kind_->GetCurrentView();
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(click);
    }

    // Presses Recover and picks folder in the chooser (made first, as the chooser only offers
    // existing folders, unless it cannot be); returns the dialogs shown.
    std::vector<ShownDialog> Recover(const std::string& folder, int answer = wxID_OK,
                                     bool make = true) {
        if (make) testsupport::MakeDirs(folder);
        ModalRecorder modal(answer);
        modal.inspect = [&](wxDialog* dialog) {
            // The native chooser keeps its choice out of reach until the user accepts; set it
            // where GetPath() reads it.
            if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog)) {
                chooserMessage_ = chooser->GetMessage().utf8_string();
                chooser->wxDirDialogBase::SetPath(folder);
            }
        };
        wxCommandEvent press(wxEVT_BUTTON, kKindRecoverButtonId);
        press.SetEventObject(kind_->GetRecoverButton());
        kind_->GetRecoverButton()->GetEventHandler()->ProcessEvent(press);
        EXPECT_TRUE(PumpUntil([&] { return kind_->GetRemainingUnits() == 0; }));
        PumpEvents();
        return modal.shown;
    }

    TempDir user_;
    TempDir root_;
    TempDir out_;
    std::string chooserMessage_;
    std::unique_ptr<MainWindowFixture> window_;
    DhRecoveryKindWindow* kind_ = nullptr;
};

TEST_F(RecoverTest, TwoTickedConversationsBecomeTheMessagesReport) {
    const SmsList* conversations = kind_->GetDevice()->messages.get();
    ASSERT_NE(nullptr, conversations);
    ASSERT_GE(conversations->size(), 4u);
    Select(TreeCtrlIcon_Messages, static_cast<int>(conversations->size()));
    // Onto row 3's name: shown, not ticked; then the first cells of rows 3 and 1.
    MoveTo(3, 1);
    MoveTo(3, 0);
    MoveTo(1, 0);

    const std::vector<ShownDialog> shown = Recover(out_.Path() + "msgs");
    ASSERT_EQ(1u, shown.size());  // the chooser only: nothing failed
    EXPECT_EQ("Select a output folder", chooserMessage_);
    EXPECT_TRUE(kind_->GetBackButton()->IsEnabled());
    EXPECT_EQ(100, kind_->GetGauge()->GetValue());

    const std::string report = ReadFile(out_.Path() + "msgs/Messages.html");
    size_t numbered = 0;
    size_t rows = 0;
    for (size_t at = report.find("<tr>"); at != std::string::npos; at = report.find("<tr>", at + 1))
        ++rows;
    // Ascending order of the ticked rows: conversation 1 numbered 1, conversation 3 numbered 2.
    for (const size_t index : {1u, 3u}) {
        const Sms& sms = *(*conversations)[index];
        const std::string summary = "<tr><td>" + std::to_string(++numbered) + "</td><td>" +
                                    sms.another.ToStdString(wxConvUTF8) + "</td><td>" +
                                    sms.phone.ToStdString(wxConvUTF8) + "</td>";
        EXPECT_NE(std::string::npos, report.find(summary)) << summary;
    }
    EXPECT_EQ(1 + 2 + (*conversations)[1]->messages.size() + (*conversations)[3]->messages.size(),
              rows);
}

TEST_F(RecoverTest, ThreeTickedPhotosAreCopied) {
    const PhotoList* photos = kind_->GetDevice()->cameraRoll.get();
    ASSERT_NE(nullptr, photos);
    ASSERT_EQ(7u, photos->size());
    Select(TreeCtrlIcon_CameraRoll, 2);
    ClickPicture(0, 1);
    ClickPicture(1, 1);
    ClickPicture(0, 4);
    ClickPicture(1, 3);  // a "--" cell past the last picture: no item
    const std::vector<ShownDialog> shown = Recover(out_.Path() + "pics");
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(kind_->GetBackButton()->IsEnabled());
    EXPECT_EQ(100, kind_->GetGauge()->GetValue());
    for (const int index : {1, 4, 6}) {
        const Photo& photo = *(*photos)[index];
        SCOPED_TRACE(photo.file_name.ToStdString());
        EXPECT_EQ(ReadFile(photo.path.ToStdString(wxConvUTF8)),
                  ReadFile(out_.Path() + "pics/" + photo.file_name.ToStdString(wxConvUTF8)));
    }
    EXPECT_EQ(3u, testsupport::SnapshotFolder(out_.Path() + "pics").size());
}

// The choice beside Check All offers what the shown kind writes; the one chosen is written, and
// it is kept for the next kind that has it.
TEST_F(RecoverTest, TheChosenFormatIsWrittenAndKeptAcrossKinds) {
    const auto offered = [&] {
        std::vector<std::string> labels;
        for (unsigned i = 0; i < kind_->GetFormatChoice()->GetCount(); ++i) {
            labels.push_back(kind_->GetFormatChoice()->GetString(i).utf8_string());
        }
        return labels;
    };
    const auto choose = [&](const std::string& label) {
        const int index = kind_->GetFormatChoice()->FindString(wxString::FromUTF8(label));
        ASSERT_NE(wxNOT_FOUND, index) << label;
        kind_->GetFormatChoice()->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, kKindFormatChoiceId);
        chosen.SetInt(index);
        chosen.SetEventObject(kind_->GetFormatChoice());
        kind_->GetFormatChoice()->GetEventHandler()->ProcessEvent(chosen);
    };
    const ContactList* contacts = kind_->GetDevice()->contacts.get();
    ASSERT_NE(nullptr, contacts);
    Select(TreeCtrlIcon_Contacts, static_cast<int>(contacts->size()));
    EXPECT_EQ((std::vector<std::string>{"HTML report", "CSV table", "JSON data", "vCard contacts"}),
              offered());
    EXPECT_EQ("HTML report", kind_->GetFormatChoice()->GetStringSelection().utf8_string());
    choose("vCard contacts");
    MoveTo(0, 0);
    ASSERT_EQ(1u, Recover(out_.Path() + "cards").size());
    EXPECT_EQ(std::vector<std::string>{"Contacts.vcf"}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : testsupport::SnapshotFolder(out_.Path() + "cards"))
            names.push_back(entry.first);
        return names;
    }());
    EXPECT_EQ(0u, ReadFile(out_.Path() + "cards/Contacts.vcf").find("BEGIN:VCARD\r\n"));

    // Notes have no vCard: HTML is offered first; CSV, once chosen, stays for the calendar.
    const NoteList* notes = kind_->GetDevice()->notes.get();
    Select(TreeCtrlIcon_Notes, static_cast<int>(notes->size()));
    EXPECT_EQ((std::vector<std::string>{"HTML report", "CSV table", "JSON data"}), offered());
    EXPECT_EQ("HTML report", kind_->GetFormatChoice()->GetStringSelection().utf8_string());
    choose("CSV table");
    const CalendarList* events = kind_->GetDevice()->calendar.get();
    Select(TreeCtrlIcon_Calendar, static_cast<int>(events->size()));
    EXPECT_EQ("CSV table", kind_->GetFormatChoice()->GetStringSelection().utf8_string());
    MoveTo(0, 0);
    ASSERT_EQ(1u, Recover(out_.Path() + "events").size());
    EXPECT_EQ(0u, ReadFile(out_.Path() + "events/Calendar.csv").find("\xEF\xBB\xBFID,"));
}

TEST_F(RecoverTest, CheckAllNothingTickedCancelAndFailureAreTold) {
    const NoteList* notes = kind_->GetDevice()->notes.get();
    ASSERT_NE(nullptr, notes);
    Select(TreeCtrlIcon_Notes, static_cast<int>(notes->size()));
    std::vector<ShownDialog> shown = Recover(out_.Path() + "none");
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("No item selected!", shown[0].message);

    kind_->GetCheckAll()->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, kKindCheckAllId);
    toggled.SetInt(1);
    kind_->GetEventHandler()->ProcessEvent(toggled);
    shown = Recover(out_.Path() + "cancelled", wxID_CANCEL);
    EXPECT_EQ(1u, shown.size());
    EXPECT_TRUE(testsupport::SnapshotFolder(out_.Path() + "cancelled").empty());

    // A folder below a regular file: the report cannot be written, and the page says so.
    testsupport::WriteFile(out_.Path() + "file", "x");
    shown = Recover(out_.Path() + "file/sub", wxID_OK, false);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(std::to_string(notes->size()) + " item(s) could not be written to:\n" + out_.Path() +
                  "file/sub\nCause: folder not found",
              shown[1].message);
    EXPECT_TRUE(kind_->GetBackButton()->IsEnabled());
    EXPECT_EQ(100, kind_->GetGauge()->GetValue());

    shown = Recover(out_.Path() + "all");
    EXPECT_EQ(1u, shown.size());
    const std::string report = ReadFile(out_.Path() + "all/Notes.html");
    EXPECT_NE(std::string::npos, report.find("<tr><td>" + std::to_string(notes->size()) + "</td>"));
}

// A kind whose records have not arrived shows nothing; Recover then has no view to take ticks
// from, not the hidden one of the kind shown before.
TEST_F(RecoverTest, KindNotLoadedYetRecoversNothing) {
    const NoteList* notes = kind_->GetDevice()->notes.get();
    ASSERT_NE(nullptr, notes);
    Select(TreeCtrlIcon_Notes, static_cast<int>(notes->size()));
    kind_->GetCheckAll()->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, kKindCheckAllId);
    toggled.SetInt(1);
    kind_->GetEventHandler()->ProcessEvent(toggled);

    Device* device = kind_->GetDevice();
    // As while the loader is still at work.
    std::unique_ptr<SafariHistoryList> safari = std::move(device->safari);
    kind_->GetTree()->SelectItem(kind_->GetKindItem(TreeCtrlIcon_Safari));
    PumpEvents();
    const std::vector<ShownDialog> shown = Recover(out_.Path() + "stale");
    device->safari = std::move(safari);

    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("No item selected!", shown[0].message);
    EXPECT_TRUE(testsupport::SnapshotFolder(out_.Path() + "stale").empty());
}

}  // namespace
