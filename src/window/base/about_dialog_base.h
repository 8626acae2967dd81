#ifndef QUILLMARK_WINDOW_BASE_ABOUT_DIALOG_BASE_H
#define QUILLMARK_WINDOW_BASE_ABOUT_DIALOG_BASE_H

#include <wx/button.h>
#include <wx/dialog.h>

// The about box's creation sequence, with hooks for a skinned caption and background.
class AboutDialogBase : public wxDialog {
public:
    AboutDialogBase() = default;
    ~AboutDialogBase() override;

    virtual bool Create(wxBitmap* background, wxWindow* parent, int id, const wxString& title,
                        const wxPoint& pos, const wxSize& size, long style);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void PaintTitle(wxDC& dc);
    virtual void PaintBg(wxDC& dc);
    virtual void CreateOkButton();
    virtual void CreateControl();
    virtual void CreateTitleControl();
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void SetShapeRegion(int width, int height);

    void OnCloseWindow(wxCommandEvent& event);

protected:
    wxBitmap* icon_ = nullptr;
    wxBitmap* background_ = nullptr;
    wxButton* ok_button_ = nullptr;

private:
    // Event-table entries reach the virtual hooks through these.
    void LeftDown(wxMouseEvent& event) { OnLeftDown(event); }
    void LeftUp(wxMouseEvent& event) { OnLeftUp(event); }
    void MouseMove(wxMouseEvent& event) { OnMouseMove(event); }

    wxPoint drag_start_;
    bool dragging_ = false;

    wxDECLARE_EVENT_TABLE();
};

#endif
