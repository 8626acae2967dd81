#ifndef QUILLMARK_WINDOW_BASE_DH_BOTTOM_WORD_BUTTON_H
#define QUILLMARK_WINDOW_BASE_DH_BOTTOM_WORD_BUTTON_H

#include "window/base/dh_word_button.h"

// A word button showing a whole icon with the label centred below it (the toolbar buttons).
class DhBottomWordButton : public DhWordButton {
public:
    DhBottomWordButton() = default;

    // The two widths are not used: the icons are not sliced.
    void SetStatusBitmap(wxBitmap& normal, int left_width, int centre_width, wxBitmap& enter,
                         wxBitmap& down) override;
    wxBitmap DrawDestBitmap(wxBitmap& icon, wxBitmap& unused1, wxBitmap& unused2) override;
    void CalcTextX() override;
    void CalcTextY() override;

    int text_space_ = 0;  // gap between icon and label

    wxDECLARE_DYNAMIC_CLASS(DhBottomWordButton);
};

#endif
