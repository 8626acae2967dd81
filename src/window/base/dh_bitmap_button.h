#ifndef QUILLMARK_WINDOW_BASE_DH_BITMAP_BUTTON_H
#define QUILLMARK_WINDOW_BASE_DH_BITMAP_BUTTON_H

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

// A push button drawn from up to four ready-made pictures (normal, hover, pressed, disabled) over
// a background picture or colour. The pictures are not owned.
class DhBitmapButton : public wxControl {
public:
    DhBitmapButton() = default;
    DhBitmapButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator);
    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator);

    virtual void OnEnter(wxMouseEvent& event);
    virtual void OnLeave(wxMouseEvent& event);
    virtual void OnDown(wxMouseEvent& event);
    virtual void OnDClick(wxMouseEvent& event);
    virtual void OnUp(wxMouseEvent& event);
    virtual void Disable();
    bool Enable(bool enable = true) override;

    void set_normal_bitmap(wxBitmap* bitmap) { normal_bitmap_ = bitmap; }
    void set_down_bitmap(wxBitmap* bitmap) { down_bitmap_ = bitmap; }
    void set_enter_bitmap(wxBitmap* bitmap) { enter_bitmap_ = bitmap; }
    void set_disable_bitmap(wxBitmap* bitmap) { disable_bitmap_ = bitmap; }
    void set_background(const wxBitmap& background);
    bool SetBackgroundColour(const wxColour& colour) override;

    void SetButtonState(int status);
    void FreezeStatus(bool freeze, int status);
    int status() const { return status_; }
    // Paints the current look into dc, as the paint handler does on screen.
    void DrawTo(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void SetStatusAndRepaint(int status);
    const wxBitmap* PictureFor(int status) const;

    wxBitmap* normal_bitmap_ = nullptr;
    wxBitmap* down_bitmap_ = nullptr;
    wxBitmap* enter_bitmap_ = nullptr;
    wxBitmap* disable_bitmap_ = nullptr;
    wxBitmap background_;
    bool has_background_ = false;
    int status_ = 0;
    bool frozen_ = false;
    int frozen_status_ = 0;

    wxDECLARE_DYNAMIC_CLASS(DhBitmapButton);
    wxDECLARE_EVENT_TABLE();
};

#endif
