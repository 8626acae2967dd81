// The keyboard on both pages: the list page's selection follows the cursor and Enter starts the
// scan, Tab reaches every button and leaves the grids, and the menu's addresses open whole.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>

#include "app/main_frame_idevice_backup.h"
#include "domain/domain_option.h"
#include "fixture_backups.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"
#include "window/content/xy_grid.h"

using namespace guitest;
using testsupport::TempDir;

namespace {

// The window of w or of the nearest ancestor among candidates; null when none.
wxWindow* OwnerAmong(wxWindow* w, const std::set<wxWindow*>& candidates) {
    for (; w != nullptr; w = w->GetParent()) {
        if (candidates.count(w) != 0) return w;
    }
    return nullptr;
}

TEST(KeyboardTest, ListSelectionFollowsTheArrowsAndEnterScansTheRowShown) {
    TempDir user;
    TempDir root;
    WriteFixtureBackup(root.Path(), {"aaaa", "First", "iPhone", "", "16.0", "S1"});
    WriteFixtureBackup(root.Path(), {"bbbb", "Second", "iPhone", "", "17.0", "S2"});
    MainWindowFixture window(user, root);
    DhRecoveryListWindow* page = window.frame->GetListWindow();
    ScanObserver observer;
    page->AddObserver(&observer);
    ASSERT_TRUE(PumpUntil([&] { return page->GetDevices().size() == 2; }));
    XyGrid* grid = page->GetGrid();

    grid->SetGridCursor(0, 1);
    PumpEvents();
    PressKey(grid, WXK_DOWN);
    const wxArrayInt selected = grid->GetSelectedRows();  // a row may be listed twice
    EXPECT_EQ(std::set<int>{1}, std::set<int>(selected.begin(), selected.end()));

    PressKey(grid, WXK_RETURN);
    ASSERT_EQ(1u, observer.received.size());
    EXPECT_EQ(page->GetDevices()[1], observer.received[0]);
    EXPECT_FALSE(page->IsShown());
}

// Tab from the tree visits Check All, Back and Recover; on a grid it goes on to the next control
// instead of the next cell.
TEST(KeyboardTest, TabReachesEveryButtonOfTheKindPage) {
    DemoKindPage demo;
    ASSERT_NE(demo.device, nullptr);
    demo.Select(TreeCtrlIcon_Notes);
    DhRecoveryKindWindow* page = demo.page;
    wxGrid* grid = page->GetCurrentView();
    ASSERT_NE(grid, nullptr);
    const std::set<wxWindow*> stops = {page->GetTree(),         grid,
                                       page->GetCheckAll(),     page->GetFormatChoice(),
                                       page->GetBackButton(),   page->GetRecoverButton()};

    page->GetTree()->SetFocus();
    PumpEvents();
    std::set<wxWindow*> reached;
    for (int step = 0; step < 12; ++step) {
        wxWindow* focus = wxWindow::FindFocus();
        // The format choice's focus sits in a part of the native combo box the toolkit does
        // not map back to the control.
        if (focus == nullptr) focus = page->GetFormatChoice();
        if (wxWindow* stop = OwnerAmong(focus, stops)) reached.insert(stop);
        if (OwnerAmong(focus, {grid}) != nullptr) {
            PressKey(grid, WXK_TAB);
        } else {
            focus->Navigate(wxNavigationKeyEvent::IsForward);
            PumpEvents();
        }
    }
    EXPECT_EQ(stops, reached);
}

TEST(KeyboardTest, FocusedButtonsPressWithSpaceAndEnter) {
    DemoKindPage demo;
    ASSERT_NE(demo.device, nullptr);
    int pressed = 0;
    DhWordButton* recover = demo.page->GetRecoverButton();
    recover->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; });
    PressKey(recover, WXK_SPACE);
    PressKey(recover, WXK_RETURN);
    PressKey(recover, 'a');
    EXPECT_EQ(2, pressed);
}

// Help and Support hand the desktop's opener the whole file: address, anchor included.
TEST(KeyboardTest, HelpAndSupportOpenTheirWholeAddress) {
    TempDir user;
    TempDir root;
    TempDir bin;
    const std::string seen = bin.Path() + "seen.txt";
    testsupport::WriteFile(bin.Path() + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" +
                                                        seen + "'\n");
    ASSERT_EQ(0, chmod((bin.Path() + "xdg-open").c_str(), 0755));
    const std::string path = bin.Path() + ":" + (getenv("PATH") ? getenv("PATH") : "");
    testsupport::ScopedEnv onPath("PATH", path.c_str());
    MainWindowFixture window(user, root);
    ASSERT_NE(kOption, nullptr);
    ASSERT_TRUE(kOption->m_supportUrl.StartsWith("file://"));
    ASSERT_TRUE(kOption->m_supportUrl.EndsWith("#support"));

    for (int id : {kMenuHelp, kMenuSupport}) {
        wxCommandEvent choose(wxEVT_MENU, id);
        window.frame->GetEventHandler()->ProcessEvent(choose);
    }
    // Two openers run at once: their lines may come in either order.
    auto lines = [&] {
        std::multiset<std::string> found;
        wxStringTokenizer tokens(wxString::FromUTF8(testsupport::ReadFile(seen)), "\n");
        while (tokens.HasMoreTokens()) found.insert(tokens.GetNextToken().utf8_string());
        return found;
    };
    EXPECT_TRUE(PumpUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ((std::multiset<std::string>{kOption->m_helpUrl.utf8_string(),
                                          kOption->m_supportUrl.utf8_string()}),
              lines());
}

}  // namespace
