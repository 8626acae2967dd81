#include "window/base/about_dialog_base.h"

#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>

#include "common/image_util.h"
#include "common/product.h"
#include "domain/domain_option.h"
#include "window/base/dh_transparent_statics.h"
#include "window/base/skin_colours.h"

namespace {

enum { kCloseButtonId = 5001, kHelpButtonId = 2 };

constexpr int kIconSize = 80;
constexpr int kIconY = 36;
constexpr int kProductY = 120;
constexpr int kLinkY = 190;
constexpr int kOkPointSize = 10;
constexpr int kOkPadX = 16;
constexpr int kOkPadY = 8;
constexpr int kOkRightGap = 20;
constexpr int kOkBottomGap = 40;

void CentreHorizontally(wxWindow* item, int clientWidth, int y) {
    item->Move((clientWidth - item->GetBestSize().x) / 2, y);
}

}  // namespace

wxBEGIN_EVENT_TABLE(AboutDialogBase, wxDialog) EVT_BUTTON(wxID_OK, AboutDialogBase::OnCloseWindow)
    EVT_BUTTON(kCloseButtonId, AboutDialogBase::OnCloseWindow)
        EVT_BUTTON(kHelpButtonId, AboutDialogBase::OnCloseWindow)
            EVT_LEFT_DOWN(AboutDialogBase::LeftDown) EVT_LEFT_UP(AboutDialogBase::LeftUp)
                EVT_MOTION(AboutDialogBase::MouseMove) wxEND_EVENT_TABLE()

                    AboutDialogBase::~AboutDialogBase() {
    delete icon_;
}

bool AboutDialogBase::Create(wxBitmap* background, wxWindow* parent, int id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style) {
    background_ = background;
    if (!wxDialog::Create(parent, id, title, pos, size, style)) return false;
    Bind(wxEVT_PAINT, &AboutDialogBase::OnPaint, this);
    UseSkinColours(this);

    const wxImage icon =
        ImageUtil::GetBitmapResource("application/application.png", wxBITMAP_TYPE_PNG)
            .ConvertToImage();
    icon_ = new wxBitmap(icon.IsOk() ? icon.Scale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH)
                                     : wxImage());

    CreateTitleControl();
    CreateControl();
    CreateOkButton();
    SetShapeRegion(size.x, size.y);
    CentreOnParent(wxBOTH);
    return true;
}

void AboutDialogBase::CreateControl() {
    const int width = GetClientSize().x;

    auto* icon = new DhStaticBitmapBase(this, wxID_ANY, *icon_);
    CentreHorizontally(icon, width, kIconY);

    auto* product =
        new DhStaticTextBase(this, wxID_ANY, GetProductAlias() + " " + GetProductVersion());
    product->SetForegroundColour(SkinTextColour());
    CentreHorizontally(product, width, kProductY);

    const wxString home = kOption != nullptr ? kOption->m_homeUrl : wxString();
    // The control refuses an empty label and address at creation, so they are set afterwards.
    auto* link = new DhHyperLinkCtrlBase(this, wxID_ANY, " ", " ");
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetUnderlined(true);
    link->SetFont(font);
    link->SetURL(home);
    link->SetLabel(home);
    link->SetSize(link->GetBestSize());
    CentreHorizontally(link, width, kLinkY);
}

void AboutDialogBase::CreateOkButton() {
    ok_button_ = new wxButton(this, wxID_OK, wxString());
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetPointSize(kOkPointSize);
    ok_button_->SetFont(font);
    ok_button_->SetLabel(_("Ok"));
    const wxSize text = ok_button_->GetTextExtent(ok_button_->GetLabel());
    const wxSize button(text.x + kOkPadX, text.y + kOkPadY);
    const wxSize client = GetClientSize();
    ok_button_->SetSize(client.x - button.x - kOkRightGap, client.y - button.y - kOkBottomGap,
                        button.x, button.y);
}

void AboutDialogBase::OnCloseWindow(wxCommandEvent&) { EndModal(0); }

void AboutDialogBase::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintBg(dc);
    PaintTitle(dc);
}

void AboutDialogBase::PaintBg(wxDC& dc) {
    if (background_ != nullptr && background_->IsOk()) dc.DrawBitmap(*background_, 0, 0, true);
}

void AboutDialogBase::PaintTitle(wxDC& dc) {
    UseSkinTextColour(dc);
    dc.DrawText(GetTitle(), 10, 8);
}

void AboutDialogBase::CreateTitleControl() {}

// Without the platform's caption the box is moved by dragging its background.
void AboutDialogBase::OnLeftDown(wxMouseEvent& event) {
    drag_start_ = event.GetPosition();
    dragging_ = true;
    CaptureMouse();
}

void AboutDialogBase::OnMouseMove(wxMouseEvent& event) {
    if (dragging_ && event.Dragging()) Move(ClientToScreen(event.GetPosition()) - drag_start_);
}

void AboutDialogBase::OnLeftUp(wxMouseEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
}

void AboutDialogBase::SetShapeRegion(int width, int height) {
    if (background_ != nullptr && background_->IsOk())
        SetShape(wxRegion(*background_, *wxBLACK));
    else
        SetShape(wxRegion(0, 0, width, height));
}
