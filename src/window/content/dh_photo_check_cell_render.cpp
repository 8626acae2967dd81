#include "window/content/dh_photo_check_cell_render.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/renderer.h>

wxSize DhPhotoCheckCellRender::ms_sizeCheckMark;

DhPhotoCheckCellRender::DhPhotoCheckCellRender()
    : m_bitmap(nullptr), m_checkOffsetX(2), m_checkOffsetY(120), m_centreCheck(0), m_checked(0) {}

wxGridCellRenderer* DhPhotoCheckCellRender::Clone() const { return new DhPhotoCheckCellRender; }

wxSize DhPhotoCheckCellRender::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
    if (ms_sizeCheckMark == wxSize()) {
        ms_sizeCheckMark = wxRendererNative::Get().GetCheckBoxSize(&grid);
    }
    return ms_sizeCheckMark;
}

void DhPhotoCheckCellRender::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                  int row, int col, bool isSelected) {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);

    static const wxSize checkSize = wxRendererNative::Get().GetCheckBoxSize(&grid);
    const int checkX = rect.x + m_checkOffsetX;
    const int checkY =
        m_centreCheck != 0 ? rect.y + (rect.height - checkSize.y) / 2 : rect.y + m_checkOffsetY;
    const wxRect checkRect(wxPoint(checkX, checkY), checkSize);

    int flags = 0;
    if (m_checked != 0) {
        m_checked = wxCONTROL_CHECKED;
        flags = wxCONTROL_CHECKED;
        if (m_centreCheck == 0) {
            dc.SetPen(wxPen(*wxBLUE, 1, wxPENSTYLE_SOLID));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
        }
    }
    wxRendererNative::Get().DrawCheckBox(&grid, dc, checkRect, flags);

    if (m_bitmap != nullptr && m_bitmap->IsOk()) {
        dc.DrawBitmap(*m_bitmap, rect.x + 6, rect.y + 6, false);
    }
    if (!m_text.empty()) {
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(isSelected ? grid.GetSelectionForeground() : attr.GetTextColour());
        dc.SetClippingRegion(rect);
        const int textX = checkX + checkSize.x + 4;
        // A name too long for the cell loses its middle, keeping its start and extension.
        const wxString shown =
            wxControl::Ellipsize(m_text, dc, wxELLIPSIZE_MIDDLE, rect.GetRight() - textX - 2);
        dc.DrawText(shown, textX, checkY);
        dc.DestroyClippingRegion();
    }
}
