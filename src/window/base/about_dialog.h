#ifndef QUILLMARK_WINDOW_BASE_ABOUT_DIALOG_H
#define QUILLMARK_WINDOW_BASE_ABOUT_DIALOG_H

#include "window/base/about_dialog_base.h"

// The about box the program shows: the base's content with the platform's own caption and
// background, so every skinning hook does nothing.
class AboutDialog : public AboutDialogBase {
public:
    AboutDialog() = default;

    bool Create(wxBitmap* background, wxWindow* parent, int id, const wxString& title,
                const wxPoint& pos, const wxSize& size, long style) override;
    void PaintTitle(wxDC&) override {}
    void PaintBg(wxDC&) override {}
    void CreateTitleControl() override {}
    void OnLeftDown(wxMouseEvent&) override {}
    void OnMouseMove(wxMouseEvent&) override {}
    void OnLeftUp(wxMouseEvent&) override {}
    void SetShapeRegion(int, int) override {}
};

#endif
