#ifndef QUILLMARK_WINDOW_BASE_DH_WORD_BUTTON_H
#define QUILLMARK_WINDOW_BASE_DH_WORD_BUTTON_H

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

enum DhWordButtonBgMode {
    kBgModeCrop = 0,    // the piece of the owner's background under the button
    kBgModeTile = 1,    // the background picture tiled
    kBgModeColour = 2,  // the window's background colour
};

// A push button with a text label, its picture assembled from a three-slice skin (left cap,
// stretchable centre, right cap) so that it fits the label.
class DhWordButton : public wxControl {
public:
    DhWordButton() = default;
    bool Create(wxWindow* parent, int id, const wxPoint& pos);

    virtual void SetStatusBitmap(wxBitmap& normal, int left_width, int centre_width,
                                 wxBitmap& enter, wxBitmap& down);
    virtual void Disable();
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnEnter(wxMouseEvent& event);
    virtual void OnLeave(wxMouseEvent& event);
    virtual void OnDown(wxMouseEvent& event);
    virtual void OnDClick(wxMouseEvent& event);
    virtual void OnUp(wxMouseEvent& event);
    virtual void DrawExistBitmap(wxDC& dc);
    virtual void DrawBackground(wxDC& dc);
    virtual void AddTextToBitmap(wxBitmap& bitmap);
    virtual wxBitmap DrawDestBitmap(wxBitmap& left, wxBitmap& centre, wxBitmap& right);
    virtual void CalcTextX();
    virtual void CalcTextY();

    bool Enable(bool enable = true) override;
    bool SetBackgroundColour(const wxColour& colour) override;

    void SetBackgroundMode(const wxBitmap& background, DhWordButtonBgMode mode);
    // Must follow SetStatusBitmap; resizes the button to the assembled picture.
    void SetText(const wxString& text, const wxFont& font);
    wxBitmap GetNormalButtonBitmap();
    int status() const { return status_; }

    int text_x_ = 0;
    int text_y_ = 0;

protected:
    wxSize DoGetBestSize() const override;
    wxSize LabelExtent() const;

    wxBitmap normal_bitmap_[4];
    wxBitmap enter_bitmap_[4];
    wxBitmap down_bitmap_[4];
    wxBitmap disable_bitmap_;
    int status_ = 0;
    wxBitmap background_[2];
    int bg_rect_[4] = {0, 0, 0, 0};
    DhWordButtonBgMode bg_mode_ = kBgModeColour;
    wxString text_;

private:
    void SliceSkin(wxBitmap& skin, int left_width, int centre_width, wxBitmap* slices);
    void DrawCropBackground(wxDC& dc);
    void DrawTiledBackground(wxDC& dc);

    wxDECLARE_DYNAMIC_CLASS(DhWordButton);
    wxDECLARE_EVENT_TABLE();
};

// The large text button of the pages (Start Scan, Back, Recover): the big button pictures, cut
// and coloured as the face file says, drawn over the owner's background.
DhWordButton* CreateBigWordButton(wxWindow* parent, int id, const wxPoint& position,
                                  const wxBitmap& background);

#endif
