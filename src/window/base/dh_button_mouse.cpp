#include "window/base/dh_button_mouse.h"

#include "window/base/dh_button_status.h"

namespace dh_button_mouse {

namespace {

void Repaint(wxControl* button, int& status, int value, bool erase) {
    status = value;
    button->Refresh(erase);
    button->Update();
}

}  // namespace

void Enter(wxControl* button, int& status) { Repaint(button, status, kButtonEnter, true); }

void Leave(wxControl* button, int& status) {
    if (button->IsEnabled()) Repaint(button, status, kButtonLeave, true);
}

void Down(wxControl* button, int& status) { Repaint(button, status, kButtonDown, true); }

void DClick(wxControl* button, int& status) { Repaint(button, status, kButtonDown, false); }

void Up(wxControl* button, int& status) {
    if (status != kButtonDown) return;
    Repaint(button, status, kButtonUp, true);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

bool Enable(wxControl* button, int& status, bool enable) {
    Repaint(button, status, enable ? kButtonNormal : kButtonDisabled, false);
    return button->wxControl::Enable(enable);
}

void BindKeyboard(wxControl* button) {
    button->Bind(wxEVT_KEY_DOWN, [button](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key != WXK_SPACE && key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
            event.Skip();
            return;
        }
        if (!button->IsEnabled()) return;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    });
    auto repaint = [button](wxFocusEvent& event) {
        event.Skip();
        button->Refresh(false);
    };
    button->Bind(wxEVT_SET_FOCUS, repaint);
    button->Bind(wxEVT_KILL_FOCUS, repaint);
}

void DrawFocus(wxControl* button, wxDC& dc) {
    if (!button->HasFocus()) return;
    const wxSize size = button->GetClientSize();
    dc.SetPen(wxPen(button->GetForegroundColour(), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(4, 4, size.x - 8, size.y - 8, 3);
}

}  // namespace dh_button_mouse
