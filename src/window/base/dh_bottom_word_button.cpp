#include "window/base/dh_bottom_word_button.h"

#include <algorithm>

#include "window/base/skin_image.h"

wxIMPLEMENT_DYNAMIC_CLASS(DhBottomWordButton, DhWordButton);

void DhBottomWordButton::SetStatusBitmap(wxBitmap& normal, int, int, wxBitmap& enter,
                                         wxBitmap& down) {
    wxCHECK_RET(normal.IsOk(), "normal.IsOk()");
    normal_bitmap_[0] = normal;
    if (enter.IsOk()) enter_bitmap_[0] = enter;
    if (down.IsOk()) down_bitmap_[0] = down;
}

void DhBottomWordButton::CalcTextX() {
    const int tw = LabelExtent().x;
    const int iw = normal_bitmap_[0].GetWidth();
    text_x_ = tw <= iw ? (iw - tw) / 2 : 0;
}

void DhBottomWordButton::CalcTextY() { text_y_ = normal_bitmap_[0].GetHeight() + text_space_; }

wxBitmap DhBottomWordButton::DrawDestBitmap(wxBitmap& icon, wxBitmap&, wxBitmap&) {
    const wxSize label = LabelExtent();
    const int width = std::max(label.x, icon.GetWidth());
    wxImage result = skin_image::Transparent(width, label.y + text_y_ + 4);
    skin_image::Paste(icon.ConvertToImage(), result, (width - icon.GetWidth()) / 2, 0);
    return wxBitmap(result);
}
