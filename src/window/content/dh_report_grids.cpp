#include "window/content/dh_report_grids.h"

#include <algorithm>

#include "domain/domain_face.h"
#include "domain/kind_table.h"
#include "thread/dh_thread_event.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/kind_grid_table.h"
#include "window/content/xy_grid.h"

namespace {

enum { kReportChunk = 50, kRowHeight = 36, kColumnLabelHeight = 12 };

// The tick of a cell, or null when the cell holds none. The cell's attribute keeps the renderer
// alive; GetCellRenderer's extra reference is dropped at once.
DhPhotoCheckCellRender* TickOf(wxGrid* grid, int row) {
    wxGridCellRenderer* renderer = grid->GetCellRenderer(row, 0);
    auto* check = dynamic_cast<DhPhotoCheckCellRender*>(renderer);
    if (renderer != nullptr) renderer->DecRef();
    return check;
}

// A text column's cells: read only, left-aligned and vertically centred. The tick column's
// cells have attributes of their own.
void SetTextColumnLook(wxGrid* grid, int col) {
    auto* look = new wxGridCellAttr;
    look->SetReadOnly();
    look->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    grid->SetColAttr(col, look);
}

// Rows [from, to): each a tick beside its running number; the texts stay in the records.
void AppendRows(wxGrid* grid, int from, int to) {
    if (grid == nullptr || to <= from) return;
    grid->AppendRows(to - from, false);
    for (int row = from; row < to; ++row) {
        auto* check = new DhPhotoCheckCellRender;
        check->m_text = wxString::Format("%d", row + 1);
        check->m_centreCheck = 1;
        grid->SetReadOnly(row, 0);
        grid->SetCellRenderer(row, 0, check);
    }
}

}  // namespace

ReportChunkEvent::ReportChunkEvent(Device* owner, wxGrid* view, TreeCtrlIcon_Kind ofKind, int from,
                                   int to)
    : wxCommandEvent(wxEVT_SHOW_REPORT, 0), device(owner), grid(view), kind(ofKind) {
    SetInt(from);
    SetExtraLong(to);
}

DhReportGrids::DhReportGrids(wxWindow* page, const wxRect& area,
                             std::function<void(wxGrid*, int)> rowSelected)
    : page_(page), area_(area), rowSelected_(std::move(rowSelected)) {}

wxGrid* DhReportGrids::Create(const Device* device, TreeCtrlIcon_Kind kind) {
    const KindDescription& row = KindOf(kind);
    const int width = row.gridWidth != 0 ? row.gridWidth : area_.width;
    auto* grid = new XyGrid(page_, wxID_ANY, area_.GetPosition(), wxSize(width, area_.height),
                            wxWANTS_CHARS, wxGridNameStr);
    StyleGrid(grid,
              {DomainFace::GetRect("/face/kindwindow/grid-label")->height, kRowHeight, 0,
               kColumnLabelHeight, wxGrid::wxGridSelectRows},
              new KindGridTable(device, kind));
    for (const KindColumn& column : row.columns) {
        const bool shown = column.label != nullptr;
        AppendGridColumn(grid, shown ? "." : "", shown ? 1 : 0, shown);
        if (grid->GetNumberCols() > 1) SetTextColumnLook(grid, grid->GetNumberCols() - 1);
    }
    grid->Bind(wxEVT_GRID_SELECT_CELL, &DhReportGrids::OnCellSelected, this);
    return grid;
}

void DhReportGrids::SetColumnLabels(TreeCtrlIcon_Kind kind, wxGrid* grid) const {
    auto* report = static_cast<XyGrid*>(grid);
    const std::vector<KindColumn>& columns = KindOf(kind).columns;
    for (size_t col = 0; col < columns.size(); ++col) {
        if (columns[col].label == nullptr) continue;
        report->SetColLabelAndWidth(static_cast<int>(col), wxGetTranslation(columns[col].label),
                                    columns[col].width);
    }
}

void DhReportGrids::QueueRows(Device* device, wxGrid* grid, TreeCtrlIcon_Kind kind) const {
    const size_t count = KindOf(kind).Count(*device);
    for (size_t first = 0; first < count; first += kReportChunk) {
        const size_t last = std::min<size_t>(first + kReportChunk, count);
        page_->GetEventHandler()->QueueEvent(new ReportChunkEvent(
            device, grid, kind, static_cast<int>(first), static_cast<int>(last)));
    }
}

void DhReportGrids::ShowChunk(const ReportChunkEvent& chunk) const {
    wxGrid* grid = chunk.grid;
    const int from = chunk.GetInt();
    const int to = static_cast<int>(chunk.GetExtraLong());
    // Past the records, or not where the grid has got to: a chunk of another grid's filling.
    const size_t count = KindOf(chunk.kind).Count(*chunk.device);
    if (grid == nullptr || static_cast<size_t>(to) > count || from != grid->GetNumberRows()) return;
    AppendRows(grid, from, to);
    // The queued chunks keep the loop busy enough that the toolkit would only repaint after the
    // last one: draw rows that land on screen now.
    if (grid != nullptr && from < grid->GetNumberRows() && grid->IsVisible(from, 0, true)) {
        grid->Update();
    }
}

void DhReportGrids::TickAll(wxGrid* grid, bool check) {
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        if (DhPhotoCheckCellRender* tick = TickOf(grid, row)) tick->m_checked = check ? 1 : 0;
    }
}

void DhReportGrids::CollectTicks(wxGrid* grid, std::vector<int>& rows) {
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const DhPhotoCheckCellRender* tick = TickOf(grid, row);
        if (tick != nullptr && tick->m_checked != 0) rows.push_back(row);
    }
}

// Moving onto a row's first cell ticks or unticks it.
void DhReportGrids::OnCellSelected(wxGridEvent& event) {
    event.Skip();
    auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
    if (grid == nullptr) return;
    const int row = event.GetRow();
    DhPhotoCheckCellRender* check = TickOf(grid, row);
    if (check == nullptr) return;
    if (rowSelected_) rowSelected_(grid, row);
    if (event.GetCol() == 0) {
        check->m_checked = check->m_checked != 0 ? 0 : 1;
        if (auto* xy = dynamic_cast<XyGrid*>(grid)) xy->RefreshAppointCell(row, 0);
    }
}
