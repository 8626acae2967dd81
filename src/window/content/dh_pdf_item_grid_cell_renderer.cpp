#include "window/content/dh_pdf_item_grid_cell_renderer.h"

#include <wx/dc.h>

#include <algorithm>

#include "common/image_util.h"

DhPdfItemGridCellRenderer::DhPdfItemGridCellRenderer()
    : m_lockBitmap(ImageUtil::GetBitmapResourceP("image/base/lock.png", wxBITMAP_TYPE_PNG)),
      m_deleteBitmap(ImageUtil::GetBitmapResourceP("image/base/delete.png", wxBITMAP_TYPE_PNG)),
      m_warningBitmap(ImageUtil::GetBitmapResourceP("image/base/warning.png", wxBITMAP_TYPE_PNG)),
      m_itemType(0) {}

DhPdfItemGridCellRenderer::~DhPdfItemGridCellRenderer() {
    delete m_lockBitmap;
    delete m_deleteBitmap;
    delete m_warningBitmap;
}

wxGridCellRenderer* DhPdfItemGridCellRenderer::Clone() const {
    auto* copy = new DhPdfItemGridCellRenderer;
    copy->m_itemType = m_itemType;
    copy->m_itemText = m_itemText;
    copy->m_itemProblem = m_itemProblem;
    return copy;
}

wxSize DhPdfItemGridCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row,
                                              int col) {
    const wxSize cell = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    dc.SetFont(attr.GetFont());
    const wxSize text = dc.GetTextExtent(m_itemText);
    const int iconWidth = m_deleteBitmap->IsOk() ? m_deleteBitmap->GetWidth() : 0;
    const int markWidth = MarkWidth();
    return wxSize(iconWidth + 8 + text.x + 4 + (markWidth > 0 ? markWidth + 4 : 0),
                  std::max(cell.y, text.y));
}

int DhPdfItemGridCellRenderer::MarkWidth() const {
    if (m_itemProblem.empty() || !m_warningBitmap->IsOk()) return 0;
    return m_warningBitmap->GetWidth();
}

void DhPdfItemGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                     const wxRect& rect, int row, int col, bool isSelected) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    // The delete icon's size places both icons and the text, whatever the type.
    const bool iconsLoaded = m_deleteBitmap->IsOk();
    const int iconWidth = iconsLoaded ? m_deleteBitmap->GetWidth() : 0;
    const int iconY = rect.y + (rect.height - (iconsLoaded ? m_deleteBitmap->GetHeight() : 0)) / 2;
    const wxBitmap* icon = m_itemType == 1   ? m_deleteBitmap
                           : m_itemType == 0 ? m_lockBitmap
                                             : nullptr;
    if (icon != nullptr && icon->IsOk()) dc.DrawBitmap(*icon, rect.x + 4, iconY, true);
    const int markWidth = MarkWidth();
    if (markWidth > 0) {
        const int markY = rect.y + (rect.height - m_warningBitmap->GetHeight()) / 2;
        dc.DrawBitmap(*m_warningBitmap, rect.x + rect.width - markWidth - 4, markY, true);
    }
    wxRect textArea = rect;
    textArea.width -= markWidth > 0 ? markWidth + 8 : 0;
    dc.SetClippingRegion(textArea);
    const int textX = rect.x + iconWidth + 8;
    if (m_itemProblem.empty()) {
        DrawLine(dc, m_itemText, textX, rect, true);
    } else {
        // Name above the middle, the problem below it in a smaller font.
        DrawLine(dc, m_itemText, textX, rect, false);
        wxFont small = dc.GetFont();
        small.SetFractionalPointSize(small.GetFractionalPointSize() * 0.85);
        dc.SetFont(small);
        dc.DrawText(m_itemProblem, textX, rect.y + rect.height / 2);
    }
    dc.DestroyClippingRegion();
}

// Centred in rect, or ending at its middle.
void DhPdfItemGridCellRenderer::DrawLine(wxDC& dc, const wxString& text, int x, const wxRect& rect,
                                         bool centred) {
    if (text.empty()) return;
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent(text, &width, &height);
    dc.DrawText(text, x, centred ? rect.y + (rect.height - height) / 2
                                 : rect.y + rect.height / 2 - height);
}
