#include "window/base/dh_bitmap_button.h"

#include <wx/dcclient.h>

#include "window/base/dh_button_mouse.h"
#include "window/base/dh_button_status.h"

wxIMPLEMENT_DYNAMIC_CLASS(DhBitmapButton, wxControl);

wxBEGIN_EVENT_TABLE(DhBitmapButton, wxControl) EVT_PAINT(DhBitmapButton::OnPaint)
    EVT_ENTER_WINDOW(DhBitmapButton::OnEnter) EVT_LEAVE_WINDOW(DhBitmapButton::OnLeave)
        EVT_LEFT_DOWN(DhBitmapButton::OnDown) EVT_LEFT_DCLICK(DhBitmapButton::OnDClick)
            EVT_LEFT_UP(DhBitmapButton::OnUp) wxEND_EVENT_TABLE()

                DhBitmapButton::DhBitmapButton(wxWindow* parent, int id, const wxPoint& pos,
                                               const wxSize& size, long style,
                                               const wxValidator& validator) {
    Create(parent, id, pos, size, style, validator);
}

bool DhBitmapButton::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                            long style, const wxValidator& validator) {
    normal_bitmap_ = down_bitmap_ = enter_bitmap_ = disable_bitmap_ = nullptr;
    has_background_ = false;
    frozen_ = false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style, validator)) return false;
    dh_button_mouse::BindKeyboard(this);
    return true;
}

void DhBitmapButton::set_background(const wxBitmap& background) {
    background_ = background;
    has_background_ = true;
}

bool DhBitmapButton::SetBackgroundColour(const wxColour& colour) {
    has_background_ = false;
    return wxControl::SetBackgroundColour(colour);
}

void DhBitmapButton::SetStatusAndRepaint(int status) {
    status_ = status;
    Refresh(true);
    Update();
}

void DhBitmapButton::OnEnter(wxMouseEvent&) { dh_button_mouse::Enter(this, status_); }

void DhBitmapButton::OnLeave(wxMouseEvent&) { dh_button_mouse::Leave(this, status_); }

void DhBitmapButton::OnDown(wxMouseEvent&) { dh_button_mouse::Down(this, status_); }

void DhBitmapButton::OnDClick(wxMouseEvent&) { dh_button_mouse::DClick(this, status_); }

void DhBitmapButton::OnUp(wxMouseEvent&) { dh_button_mouse::Up(this, status_); }

bool DhBitmapButton::Enable(bool enable) { return dh_button_mouse::Enable(this, status_, enable); }

void DhBitmapButton::Disable() { Enable(false); }

void DhBitmapButton::SetButtonState(int status) { SetStatusAndRepaint(status); }

void DhBitmapButton::FreezeStatus(bool freeze, int status) {
    frozen_ = freeze;
    frozen_status_ = status;
    Refresh(true);
    Update();
}

wxSize DhBitmapButton::DoGetBestSize() const { return GetSize(); }

const wxBitmap* DhBitmapButton::PictureFor(int status) const {
    switch (status) {
        case kButtonEnter:
            return enter_bitmap_;
        case kButtonDown:
        case kButtonShownDown:
            return down_bitmap_ != nullptr ? down_bitmap_ : normal_bitmap_;
        case kButtonDisabled:
            return disable_bitmap_ != nullptr ? disable_bitmap_ : normal_bitmap_;
        default:
            return normal_bitmap_;
    }
}

void DhBitmapButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawTo(dc);
    dh_button_mouse::DrawFocus(this, dc);
}

void DhBitmapButton::DrawTo(wxDC& dc) {
    if (has_background_ && background_.IsOk()) {
        dc.DrawBitmap(background_, 0, 0, true);
    } else {
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.SetPen(wxPen(GetBackgroundColour(), 1));
        dc.DrawRectangle(GetClientRect());
    }
    const int shown = frozen_ ? frozen_status_ : status_;
    const wxBitmap* picture = PictureFor(shown);
    if (shown == kButtonEnter && picture == nullptr) {
        dc.SetPen(*wxRED_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(GetClientRect());
        return;
    }
    if (picture != nullptr && picture->IsOk()) dc.DrawBitmap(*picture, 0, 0, true);
}
