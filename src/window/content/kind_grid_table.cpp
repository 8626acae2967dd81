#include "window/content/kind_grid_table.h"

#include "domain/kind_table.h"

KindGridTable::KindGridTable(const Device* device, TreeCtrlIcon_Kind kind)
    : device_(device), kind_(kind) {}

wxString KindGridTable::GetValue(int row, int col) {
    const KindDescription& kind = KindOf(kind_);
    if (col <= 0 || row < 0 || static_cast<size_t>(row) >= kind.Count(*device_)) return " ";
    const wxString text =
        kind.CellText(*device_, static_cast<size_t>(row), static_cast<size_t>(col));
    return text.empty() ? wxString(" ") : text;
}

bool KindGridTable::AppendRows(size_t count) {
    rows_ += static_cast<int>(count);
    Tell(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, count);
    return true;
}

bool KindGridTable::AppendCols(size_t count) {
    labels_.resize(labels_.size() + count);
    Tell(wxGRIDTABLE_NOTIFY_COLS_APPENDED, count);
    return true;
}

void KindGridTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && static_cast<size_t>(col) < labels_.size()) labels_[col] = label;
}

wxString KindGridTable::GetColLabelValue(int col) {
    return col >= 0 && static_cast<size_t>(col) < labels_.size() ? labels_[col] : wxString();
}

void KindGridTable::Tell(int message, size_t count) {
    if (GetView() == nullptr) return;
    wxGridTableMessage note(this, message, static_cast<int>(count));
    GetView()->ProcessTableMessage(note);
}
