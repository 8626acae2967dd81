#ifndef QUILLMARK_WINDOW_BASE_DH_BUTTON_MOUSE_H
#define QUILLMARK_WINDOW_BASE_DH_BUTTON_MOUSE_H

#include <wx/control.h>
#include <wx/dc.h>

// The mouse rules shared by the skinned push buttons: each changes the button's status and
// repaints it; a release after a press on the button emits a button event.
namespace dh_button_mouse {

void Enter(wxControl* button, int& status);
void Leave(wxControl* button, int& status);
void Down(wxControl* button, int& status);
void DClick(wxControl* button, int& status);
void Up(wxControl* button, int& status);
// Status normal or disabled, repainted before the window itself is enabled or disabled.
bool Enable(wxControl* button, int& status, bool enable);

// Keyboard: Space or Enter on the focused button emits a button event; the button is redrawn when
// it gains or loses the focus, and DrawFocus marks it while it has it.
void BindKeyboard(wxControl* button);
void DrawFocus(wxControl* button, wxDC& dc);

}  // namespace dh_button_mouse

#endif
