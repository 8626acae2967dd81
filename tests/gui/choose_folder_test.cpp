// An empty backup root says where Quillmark looked and offers to choose a folder; the choice is
// listed at once and kept in the per-user folder.
#include <gtest/gtest.h>
#include <wx/dirdlg.h>

#include "app/main_frame_idevice_backup.h"
#include "fixture_backups.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/xy_grid.h"

using namespace guitest;

namespace {

TEST(ChooseFolderTest, EmptyRootOffersAFolderChoiceThatIsListedAndKept) {
    testsupport::TempDir user;
    testsupport::TempDir root;
    testsupport::TempDir mine;
    WriteFixtureBackup(mine.Path(), {"aaaa", "Chosen Phone", "iPhone", "", "17.0", "S1"});
    MainWindowFixture window(user, root);
    DhRecoveryListWindow* page = window.frame->GetListWindow();
    ASSERT_TRUE(PumpUntil([&] { return !page->GetSourceNote().empty(); }));
    EXPECT_TRUE(page->GetDevices().empty());
    EXPECT_NE(std::string::npos, page->GetSourceNote().utf8_string().find(root.Path()));
    EXPECT_TRUE(page->GetChooseButton()->IsShown());

    ModalRecorder modal(wxID_OK);
    modal.inspect = [&](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog)) {
            chooser->wxDirDialogBase::SetPath(wxString::FromUTF8(mine.Path()));
        }
    };
    wxCommandEvent press(wxEVT_BUTTON, page->GetChooseButton()->GetId());
    press.SetEventObject(page->GetChooseButton());
    page->GetChooseButton()->GetEventHandler()->ProcessEvent(press);
    PumpEvents();

    ASSERT_EQ(1u, modal.shown.size());
    ASSERT_EQ(1u, page->GetDevices().size());
    EXPECT_EQ("Chosen Phone", page->GetDevices()[0]->deviceName.utf8_string());
    EXPECT_EQ(1, page->GetGrid()->GetNumberRows());
    EXPECT_FALSE(page->GetChooseButton()->IsShown());
    EXPECT_EQ(mine.Path(), testsupport::ReadFile(user.Path() + "quillmark/backup-folder.txt"));

    // The same choice is in the menu at any time.
    modal.shown.clear();
    wxCommandEvent menu(wxEVT_MENU, kMenuChooseBackupFolder);
    window.frame->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(1u, modal.shown.size());
}

}  // namespace
