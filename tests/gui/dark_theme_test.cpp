// The skin's pictures are light under every theme: what is drawn on them must stay dark. Run on
// their own, these tests get a dark GTK theme (main.cpp).
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/main_frame_idevice_backup.h"
#include "domain/domain_face.h"
#include "gui_support.h"
#include "window/base/skin_colours.h"
#include "window/content/dh_kind_message_window.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"

using namespace guitest;

namespace {

bool DarkThemeAsked() {
    const char* theme = std::getenv("GTK_THEME");
    return theme != nullptr && std::strstr(theme, ":dark") != nullptr;
}

// Lightest and darkest pixel of an area of a picture.
struct Extremes {
    wxColour lightest;
    wxColour darkest;
};

Extremes ExtremesOf(const wxImage& image, const wxRect& area) {
    Extremes found{wxColour(0, 0, 0), wxColour(255, 255, 255)};
    auto level = [](const wxColour& c) { return c.Red() + c.Green() + c.Blue(); };
    for (int y = area.y; y < area.GetBottom() && y < image.GetHeight(); ++y) {
        for (int x = area.x; x < area.GetRight() && x < image.GetWidth(); ++x) {
            const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (level(pixel) > level(found.lightest)) found.lightest = pixel;
            if (level(pixel) < level(found.darkest)) found.darkest = pixel;
        }
    }
    return found;
}

constexpr double kReadable = 4.5;  // WCAG AA for body text

}  // namespace

TEST(DarkThemeTest, TheThemeAskedForIsInForce) {
    if (!DarkThemeAsked()) GTEST_SKIP() << "run on its own to get the dark theme";
    EXPECT_TRUE(wxSystemSettings::GetAppearance().IsDark());
}

// The instruction lines are painted by the page itself, starting from the theme's text colour as
// the platform's paint DC does; the painted text must stand out from the light picture.
TEST(DarkThemeTest, ListPageInstructionsAreDarkOnTheSkin) {
    testsupport::TempDir user;
    testsupport::TempDir root;
    MainWindowFixture window(user, root);
    DhRecoveryListWindow* page = window.frame->GetListWindow();
    ASSERT_TRUE(PumpUntil([&] { return !page->GetSourceNote().empty(); }));

    const wxColour themeText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // Under the dark theme the theme's own text colour would be unreadable on the skin.
    if (DarkThemeAsked()) {
        EXPECT_LT(ContrastRatio(themeText, SkinBackgroundColour()), kReadable);
    }
    wxBitmap canvas(page->GetClientSize());
    {
        wxMemoryDC dc(canvas);
        dc.SetTextForeground(themeText);
        page->DrawPage(dc);
    }
    const wxImage painted = canvas.ConvertToImage();
    for (const char* key : {"/face/listwindow/description1", "/face/listwindow/description2",
                            "/face/listwindow/note"}) {
        SCOPED_TRACE(key);
        const wxRect* at = DomainFace::GetRect(key);
        const Extremes line = ExtremesOf(painted, wxRect(at->x, at->y, 400, 14));
        EXPECT_GE(ContrastRatio(line.darkest, line.lightest), kReadable);
        EXPECT_LT(line.darkest.Red() + line.darkest.Green() + line.darkest.Blue(), 3 * 128);
    }
}

TEST(DarkThemeTest, KindPageControlsUseTheSkinsColours) {
    DemoKindPage demo;
    ASSERT_NE(demo.device, nullptr);
    DhRecoveryKindWindow* page = demo.page;

    // The backup's name and the hint, painted by the page over its picture.
    wxBitmap canvas(page->GetClientSize());
    {
        wxMemoryDC dc(canvas);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        page->DrawPage(dc);
    }
    const wxImage painted = canvas.ConvertToImage();
    for (const char* key : {"/face/kindwindow/backup", "/face/kindwindow/hint"}) {
        SCOPED_TRACE(key);
        const wxRect* at = DomainFace::GetRect(key);
        const Extremes text = ExtremesOf(painted, wxRect(at->x, at->y, at->width, 30));
        EXPECT_GE(ContrastRatio(text.darkest, text.lightest), kReadable);
    }

    demo.Select(TreeCtrlIcon_Messages);

    DhTreeCtrl* tree = page->GetTree();
    EXPECT_GE(ContrastRatio(tree->GetForegroundColour(), tree->GetBackgroundColour()), kReadable);
    wxCheckBox* checkAll = page->GetCheckAll();
    EXPECT_GE(ContrastRatio(checkAll->GetForegroundColour(), checkAll->GetBackgroundColour()),
              kReadable);
    DhKindMessageWindow* bubbles = page->GetMessageWindow();
    EXPECT_GE(ContrastRatio(bubbles->GetForegroundColour(), bubbles->GetBackgroundColour()),
              kReadable);
    wxGrid* grid = page->GetCurrentView();
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(ContrastRatio(grid->GetDefaultCellTextColour(), grid->GetDefaultCellBackgroundColour()),
              kReadable);
    // Cells are as light as the skin around them, not the theme's dark window colour.
    EXPECT_GE(ContrastRatio(grid->GetDefaultCellBackgroundColour(), *wxBLACK), 15.0);
}
