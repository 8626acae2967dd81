// The skinned push buttons: assembled pictures, the look drawn for each status, and clicks.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <memory>

#include "gui_support.h"
#include "skin_support.h"
#include "window/base/dh_bitmap_button.h"
#include "window/base/dh_bottom_word_button.h"
#include "window/base/dh_word_button.h"

using skintest::PixelOf;
using skintest::Solid;

namespace {

// Each status gets its own colour, so one sampled pixel shows which picture was drawn; kNormal
// also fills the centre slice of the word button's normal skin.
const wxColour kNormal(200, 30, 30);
const wxColour kEnter(30, 200, 30);
const wxColour kDown(30, 30, 200);
const wxColour kDisabled(120, 120, 120);
const wxColour kBackground(250, 250, 250);

// Counts the button events that reach the owner.
struct ClickCounter {
    // The handler is bound on the owner rather than the button, so it counts only button events
    // that propagate up to the frame; the lambda captures this, so the counter has to stay in
    // place while events can arrive.
    explicit ClickCounter(wxWindow* owner) {
        owner->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
    }
    int clicks = 0;
};

// The mouse event goes straight through the window's own handler, so the button has updated its
// status before Send returns; (2, 2) lies inside every button these tests make.
void Send(wxWindow* window, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(2, 2));
    window->GetEventHandler()->ProcessEvent(event);
}

class ButtonTest : public ::testing::Test {
protected:
    // The skin is staged before any window is made. The frame and every button share kBackground,
    // so pixels the button leaves to its background can be told apart from its pictures.
    void SetUp() override {
        skintest::UseStagedSkin();
        frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(0, 0), wxSize(400, 200));
        frame_->SetBackgroundColour(kBackground);
        frame_->Show();
    }
    void TearDown() override {
        // Destroy on a top-level window deletes it later rather than at once; the pump that
        // follows gives that deletion, and the buttons owned by the frame, a chance to go before
        // the next test.
        frame_->Destroy();
        guitest::PumpEvents();
    }

    // A three-slice skin whose caps and centre are told apart by colour.
    DhWordButton* MakeWordButton(int left, int centre, int right, int height) {
        // The left cap is dark (10,10,10), the centre is kNormal and the right cap is yellow
        // (240,240,0), so any column of the assembled picture shows which slice it came from.
        wxImage skin(left + centre + right, height);
        skin.SetRGB(wxRect(0, 0, left, height), 10, 10, 10);
        skin.SetRGB(wxRect(left, 0, centre, height), kNormal.Red(), kNormal.Green(),
                    kNormal.Blue());
        skin.SetRGB(wxRect(left + centre, 0, right, height), 240, 240, 0);
        wxBitmap normal(skin);
        wxBitmap enter = Solid(left + centre + right, height, kEnter);
        wxBitmap down = Solid(left + centre + right, height, kDown);
        // The frame becomes the parent, so the button is deleted with the frame and is never
        // deleted here.
        auto* button = new DhWordButton;
        button->Create(frame_, 7, wxPoint(10, 10));
        // Only the left and centre widths are passed; the first test below expects the right cap
        // to be the rest of the picture.
        button->SetStatusBitmap(normal, left, centre, enter, down);
        button->SetBackgroundColour(kBackground);
        // SetText resizes the button to fit the label between the caps, as the first test checks.
        button->SetText("Start Scan", *wxNORMAL_FONT);
        return button;
    }

    // The picture the button draws for its current status, sampled where no label is.
    wxColour LookOf(DhWordButton* button) {
        // The canvas is cleared to white first, so any pixel the button does not paint samples as
        // white.
        wxBitmap canvas(button->GetSize());
        {
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            button->DrawExistBitmap(dc);
        }
        // The DC's scope has closed, so the bitmap is released before conversion. The middle
        // column falls in the stretched centre slice, and row 1 lies above the label.
        return PixelOf(canvas.ConvertToImage(), button->GetSize().x / 2, 1);
    }

    wxFrame* frame_ = nullptr;
};

// With caps of 12 and 14 and a label L pixels wide, the button is 26 + L by 30. Columns 12 to 12 +
// L - 1 repeat the 5-pixel centre, so column 11 is the last dark one, 12 + L is the first yellow
// one, and 12 + L + 13 on row 29 is the bottom-right corner.
TEST_F(ButtonTest, WordButtonFitsItsLabelBetweenTheCaps) {
    DhWordButton* button = MakeWordButton(12, 5, 14, 30);
    const int label = button->GetTextExtent("Start Scan").x;
    EXPECT_EQ(wxSize(12 + label + 14, 30), button->GetSize());
    EXPECT_EQ(12, button->text_x_);

    const wxImage picture = button->GetNormalButtonBitmap().ConvertToImage();
    EXPECT_EQ(wxColour(10, 10, 10), PixelOf(picture, 11, 0));
    EXPECT_EQ(kNormal, PixelOf(picture, 12, 0));
    EXPECT_EQ(kNormal, PixelOf(picture, 12 + label - 1, 0));  // centre slice repeated
    EXPECT_EQ(wxColour(240, 240, 0), PixelOf(picture, 12 + label, 0));
    EXPECT_EQ(wxColour(240, 240, 0), PixelOf(picture, 12 + label + 13, 29));
}

// Status 1 follows entering, 2 a press, 3 a release and 4 leaving. A click is counted only on the
// release after a press. A double click also counts as a press, so the release that follows adds a
// second click, and after leaving the button draws its normal look again.
TEST_F(ButtonTest, LookFollowsTheMouse) {
    DhWordButton* button = MakeWordButton(6, 4, 6, 20);
    ClickCounter counter(frame_);
    struct Step {
        wxEventType event;
        int status;
        wxColour look;
        int clicks;
    };
    const Step steps[] = {
        {wxEVT_ENTER_WINDOW, 1, kEnter, 0}, {wxEVT_LEFT_DOWN, 2, kDown, 0},
        {wxEVT_LEFT_UP, 3, kNormal, 1},     {wxEVT_LEFT_DCLICK, 2, kDown, 1},
        {wxEVT_LEFT_UP, 3, kNormal, 2},     {wxEVT_LEAVE_WINDOW, 4, kNormal, 2},
    };
    for (const Step& step : steps) {
        Send(button, step.event);
        // The trace names the expected status number, so a failure points at the step.
        SCOPED_TRACE(step.status);
        EXPECT_EQ(step.status, button->status());
        EXPECT_EQ(step.look, LookOf(button));
        EXPECT_EQ(step.clicks, counter.clicks);
    }
}

// Leaving while the button is pressed sets status 4, and the release that follows then produces no
// button event.
TEST_F(ButtonTest, ReleaseOutsideTheButtonIsNoClick) {
    DhWordButton* button = MakeWordButton(6, 4, 6, 20);
    ClickCounter counter(frame_);
    Send(button, wxEVT_ENTER_WINDOW);
    Send(button, wxEVT_LEFT_DOWN);
    Send(button, wxEVT_LEAVE_WINDOW);
    Send(button, wxEVT_LEFT_UP);
    EXPECT_EQ(0, counter.clicks);
    EXPECT_EQ(4, button->status());
}

// A disabled button draws a dimmed picture. Leaving sets status 6 but does not change that look,
// and Enable(true) puts the status back to 0 and the look back to kNormal.
TEST_F(ButtonTest, DisabledButtonKeepsItsDimmedLook) {
    DhWordButton* button = MakeWordButton(6, 4, 6, 20);
    button->Disable();
    EXPECT_FALSE(button->IsEnabled());
    const wxColour dimmed = LookOf(button);
    EXPECT_NE(kNormal, dimmed);
    // Dimmed means paler and greyer than the normal centre.
    EXPECT_GT(dimmed.Green(), kNormal.Green());
    Send(button, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(6, button->status());
    EXPECT_EQ(dimmed, LookOf(button));
    button->Enable(true);
    EXPECT_EQ(0, button->status());
    EXPECT_EQ(kNormal, LookOf(button));
}

TEST_F(ButtonTest, CropBackgroundStopsAtTheEdgeOfTheOwnersPicture) {
    DhWordButton* button = MakeWordButton(6, 4, 6, 20);
    const wxColour owner(20, 120, 220);
    // The owner's picture is 50 by 40 in one colour, and the crop mode cuts the button's
    // background out of it.
    button->SetBackgroundMode(Solid(50, 40, owner), kBgModeCrop);
    // At x = 40, button columns 0 to 9 cover picture columns 40 to 49. Column 10 is past the
    // picture's edge, so it keeps the white from the clear.
    button->Move(40, 10);  // only 10 columns of the button lie over the picture
    // The test expects no message box to appear for a button that reaches past the picture's edge.
    guitest::ModalRecorder boxes;
    wxBitmap canvas(button->GetSize());
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        button->DrawBackground(dc);
    }
    const wxImage drawn = canvas.ConvertToImage();
    EXPECT_EQ(owner, PixelOf(drawn, 9, 5));
    EXPECT_EQ(*wxWHITE, PixelOf(drawn, 10, 5));
    EXPECT_TRUE(boxes.shown.empty());
}

// For a 48 by 40 icon with text_space_ 4, a label narrower than the icon is centred: a 30-pixel
// label gives text_x_ 9, text_y_ is 40 + 4 = 44, and the height is label height + 48. A wider
// label sets the width, with text_x_ 0. The icon is then centred: a 200-pixel label gives iconX
// 76, opaque columns 76 to 123, and transparent columns on either side.
TEST_F(ButtonTest, BottomWordButtonCentresLabelOrIcon) {
    wxBitmap icon = Solid(48, 40, kNormal);
    wxBitmap none;
    auto* button = new DhBottomWordButton;
    button->Create(frame_, 3, wxPoint(0, 0));
    // The hover and pressed pictures are empty, so only the normal picture is given.
    button->SetStatusBitmap(icon, 0, 0, none, none);
    // This is set before SetText, whose layout the expectations below read.
    button->text_space_ = 4;

    button->SetText("Help", *wxNORMAL_FONT);
    const wxSize narrow = button->GetTextExtent("Help");
    ASSERT_LE(narrow.x, 48);
    EXPECT_EQ((48 - narrow.x) / 2, button->text_x_);
    EXPECT_EQ(44, button->text_y_);
    EXPECT_EQ(wxSize(48, narrow.y + 44 + 4), button->GetSize());

    const wxString wide = "A label much wider than the icon";
    button->SetText(wide, *wxNORMAL_FONT);
    const int width = button->GetTextExtent(wide).x;
    EXPECT_EQ(0, button->text_x_);
    EXPECT_EQ(width, button->GetSize().x);
    const wxImage picture = button->GetNormalButtonBitmap().ConvertToImage();
    ASSERT_TRUE(picture.HasAlpha());
    const int iconX = (width - 48) / 2;
    EXPECT_EQ(0, picture.GetAlpha(iconX - 1, 0));
    EXPECT_EQ(255, picture.GetAlpha(iconX, 0));
    EXPECT_EQ(255, picture.GetAlpha(iconX + 47, 39));
    EXPECT_EQ(0, picture.GetAlpha(iconX + 48, 0));
}

// The canvas is not cleared, so every sampled pixel has to be painted by DrawTo itself.
wxColour DrawnPixel(DhBitmapButton* button, const wxPoint& at) {
    wxBitmap canvas(button->GetSize());
    {
        wxMemoryDC dc(canvas);
        button->DrawTo(dc);
    }
    return PixelOf(canvas.ConvertToImage(), at.x, at.y);
}

// The bitmap button has no hover picture, so hovering draws a red outline over the background
// colour. A press shows kDown, and the release gives one click and kNormal. Freezing at status 5
// keeps the down picture even when the mouse enters. Disabling shows the disabled picture, and the
// best size is the 40 by 30 the button was made with.
TEST_F(ButtonTest, BitmapButtonDrawsThePictureOfItsStatus) {
    wxBitmap normal = Solid(40, 30, kNormal);
    wxBitmap down = Solid(40, 30, kDown);
    wxBitmap disabled = Solid(40, 30, kDisabled);
    auto* button = new DhBitmapButton(frame_, 5, wxPoint(20, 20), wxSize(40, 30));
    button->SetBackgroundColour(kBackground);
    // The pictures are passed as pointers to locals in this test body.
    button->set_normal_bitmap(&normal);
    button->set_down_bitmap(&down);
    button->set_disable_bitmap(&disabled);
    ClickCounter counter(frame_);
    EXPECT_EQ(kNormal, DrawnPixel(button, wxPoint(0, 0)));

    Send(button, wxEVT_ENTER_WINDOW);  // no hover picture: a red outline on the background
    const wxColour outline = DrawnPixel(button, wxPoint(0, 0));
    EXPECT_EQ(255, outline.Red());
    EXPECT_LT(outline.Green(), 64);
    EXPECT_EQ(kBackground, DrawnPixel(button, wxPoint(20, 15)));
    Send(button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(kDown, DrawnPixel(button, wxPoint(20, 15)));
    Send(button, wxEVT_LEFT_UP);
    EXPECT_EQ(1, counter.clicks);
    EXPECT_EQ(kNormal, DrawnPixel(button, wxPoint(20, 15)));
    button->FreezeStatus(true, 5);
    Send(button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(kDown, DrawnPixel(button, wxPoint(0, 0)));  // frozen look wins
    button->FreezeStatus(false, 0);
    button->Disable();
    EXPECT_EQ(kDisabled, DrawnPixel(button, wxPoint(20, 15)));
    EXPECT_EQ(wxSize(40, 30), button->GetBestSize());
}

}  // namespace
