#ifndef QUILLMARK_WINDOW_CONTENT_DH_PDF_ITEM_GRID_CELL_RENDERER_H
#define QUILLMARK_WINDOW_CONTENT_DH_PDF_ITEM_GRID_CELL_RENDERER_H

#include <wx/grid.h>

// A status icon and a text: type 1 draws the delete icon, type 0 the lock icon, any other type
// none. The text is the renderer's own, not the cell's value. An item with a problem also shows
// the warning mark at the cell's right end and the problem as a second line under its text.
class DhPdfItemGridCellRenderer : public wxGridCellStringRenderer {
public:
    DhPdfItemGridCellRenderer();
    ~DhPdfItemGridCellRenderer() override;

    void SetItemType(int type) { m_itemType = type; }
    void SetItemText(const wxString& text) { m_itemText = text; }
    void SetItemProblem(const wxString& problem) { m_itemProblem = problem; }
    int GetItemType() const { return m_itemType; }
    const wxString& GetItemText() const { return m_itemText; }
    const wxString& GetItemProblem() const { return m_itemProblem; }

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    // Room for the icon and the item text.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;

private:
    int MarkWidth() const;
    static void DrawLine(wxDC& dc, const wxString& text, int x, const wxRect& rect, bool centred);

    wxBitmap* m_lockBitmap;
    wxBitmap* m_deleteBitmap;
    wxBitmap* m_warningBitmap;
    int m_itemType;
    wxString m_itemText;
    wxString m_itemProblem;
};

#endif
