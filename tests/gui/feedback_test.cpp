// What the kind page tells without being asked: which backup it shows, and what to do while no
// kind is shown.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "app/main_frame_idevice_backup.h"
#include "domain/domain_language.h"
#include "domain/kind_table.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "window/content/dh_recovery_kind_window.h"

using namespace guitest;

namespace {

TEST(FeedbackTest, KindPageNamesTheBackupAndSaysWhatToDoUntilAKindIsShown) {
    testsupport::ScopedTimeZone utc("UTC");
    DemoKindPage demo;
    ASSERT_NE(demo.device, nullptr);
    EXPECT_EQ("Mia's iPhone\niOS 17.3.1\n2024-03-14 09:00:00",
              demo.page->GetBackupText().utf8_string());
    EXPECT_TRUE(demo.page->GetHintText().StartsWith("Choose a kind of content on the left"));
    demo.Select(TreeCtrlIcon_Notes);
    EXPECT_TRUE(demo.page->GetHintText().empty());
}

// A language change relabels the open grid's headers at once, without reselecting the kind.
TEST(FeedbackTest, LanguageChangeRelabelsTheOpenGrid) {
    DemoKindPage demo;
    ASSERT_NE(demo.device, nullptr);
    demo.Select(TreeCtrlIcon_CallHistory);
    wxGrid* grid = demo.page->GetCurrentView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ("Phone Number", grid->GetColLabelValue(2));
    wxCommandEvent german(wxEVT_MENU, kLanguageGerman);
    demo.window->frame->ProcessWindowEvent(german);
    PumpEvents();
    EXPECT_EQ("Telefonnummer", grid->GetColLabelValue(2));
    wxCommandEvent english(wxEVT_MENU, kLanguageEnglish);
    demo.window->frame->ProcessWindowEvent(english);
}

}  // namespace
