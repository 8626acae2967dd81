#ifndef QUILLMARK_WINDOW_CONTENT_DH_PHOTO_CHECK_CELL_RENDER_H
#define QUILLMARK_WINDOW_CONTENT_DH_PHOTO_CHECK_CELL_RENDER_H

#include <wx/bitmap.h>
#include <wx/grid.h>

// The check box cell of every report grid (column 0, with the running number) and of every
// photo grid cell (with the thumbnail and file name). The tick lives here, not in the table.
class DhPhotoCheckCellRender : public wxGridCellRenderer {
public:
    DhPhotoCheckCellRender();

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    // The native check box size.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    // A fresh renderer with the defaults: neither picture, text nor tick is copied.
    wxGridCellRenderer* Clone() const override;

    wxBitmap* m_bitmap;  // not owned
    wxString m_text;
    int m_checkOffsetX;
    int m_checkOffsetY;  // used when m_centreCheck is 0
    int m_centreCheck;
    int m_checked;

private:
    static wxSize ms_sizeCheckMark;
};

#endif
