#ifndef QUILLMARK_WINDOW_CONTENT_KIND_GRID_TABLE_H
#define QUILLMARK_WINDOW_CONTENT_KIND_GRID_TABLE_H

#include <wx/grid.h>

#include <vector>

#include "domain/device.h"

// A report grid's cells, read from the device's records of the kind when they are drawn: the
// grid keeps no copy of the texts. Rows appear as they are appended; column 0 is the tick cell.
class KindGridTable : public wxGridTableBase {
public:
    KindGridTable(const Device* device, TreeCtrlIcon_Kind kind);

    int GetNumberRows() override { return rows_; }
    int GetNumberCols() override { return static_cast<int>(labels_.size()); }
    // An empty text reads as " ", as the grid draws nothing for it.
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}  // the records are read only
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }

    bool AppendRows(size_t count = 1) override;
    bool AppendCols(size_t count = 1) override;
    void SetColLabelValue(int col, const wxString& label) override;
    wxString GetColLabelValue(int col) override;

private:
    void Tell(int message, size_t count);

    const Device* device_;
    TreeCtrlIcon_Kind kind_;
    int rows_ = 0;
    std::vector<wxString> labels_;
};

#endif
