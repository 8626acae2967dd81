#ifndef QUILLMARK_WINDOW_CONTENT_XY_GRID_H
#define QUILLMARK_WINDOW_CONTENT_XY_GRID_H

#include <wx/grid.h>

// The grid of every page: Control-click toggles rows, a click below the last row clears the
// selection.
class XyGrid : public wxGrid {
public:
    XyGrid() = default;
    XyGrid(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
           const wxString& name = wxGridNameStr);

    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
                const wxString& name = wxGridNameStr);

    void OnClearChoice(wxGridEvent& event);
    void OnMouseLeft(wxMouseEvent& event);

    // Whole selected rows, then every row of each selection block; duplicates are kept.
    wxArrayInt GetSelectedRows() const;
    void RefreshAppointCell(int row, int col);
    void HideOtherCols(int count);
    // false and nothing done when num is 0.
    bool DeleteRows(int pos = 0, int num = 1, bool updateLabels = true);
    bool DeleteCols(int pos = 0, int num = 1, bool updateLabels = true);
    // false when there are no rows.
    bool DeleteAllRows();
    void SetColLabelAndWidth(int col, const wxString& label, int width);

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
