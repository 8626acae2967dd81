#include "window/content/dh_pdf_item_grid_cell_renderer.h"

#include <wx/dc.h>

#include <algorithm>

#include "common/image_util.h"

DhPdfItemGridCellRenderer::DhPdfItemGridCellRenderer()
    : m_lockBitmap(ImageUtil::GetBitmapResourceP("image/base/lock.png", wxBITMAP_TYPE_PNG)),
      m_deleteBitmap(ImageUtil::GetBitmapResourceP("image/base/delete.png", wxBITMAP_TYPE_PNG)),
      m_itemType(0) {}

DhPdfItemGridCellRenderer::~DhPdfItemGridCellRenderer() {
    delete m_lockBitmap;
    delete m_deleteBitmap;
}

wxGridCellRenderer* DhPdfItemGridCellRenderer::Clone() const {
    auto* copy = new DhPdfItemGridCellRenderer;
    copy->m_itemType = m_itemType;
    copy->m_itemText = m_itemText;
    return copy;
}

wxSize DhPdfItemGridCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row,
                                              int col) {
    const wxSize cell = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    dc.SetFont(attr.GetFont());
    const wxSize text = dc.GetTextExtent(m_itemText);
    const int iconWidth = m_deleteBitmap->IsOk() ? m_deleteBitmap->GetWidth() : 0;
    return wxSize(iconWidth + 8 + text.x + 4, std::max(cell.y, text.y));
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
    if (m_itemText.empty()) return;
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetTextExtent(m_itemText, &textWidth, &textHeight);
    dc.SetClippingRegion(rect);
    dc.DrawText(m_itemText, rect.x + iconWidth + 8, rect.y + (rect.height - textHeight) / 2);
    dc.DestroyClippingRegion();
}
