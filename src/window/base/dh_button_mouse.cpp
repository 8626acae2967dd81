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

}  // namespace dh_button_mouse
