#include <wx/font.h>
#include <wx/settings.h>

#include "domain/domain_ark.h"
#include "thread/dh_thread_event.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/xy_grid.h"

namespace {

enum { kPhotosPerRow = 5, kPhotoCellWidth = 112, kPhotoRowHeight = 140, kPhotoRowLabelWidth = 32 };

const char kNoPhoto[] = "--";

void SetPhotoCell(wxGrid* grid, int row, int col, const Photo* photo) {
    auto* cell = new DhPhotoCheckCellRender;
    cell->m_bitmap = photo->thumbnail;
    cell->m_text = photo->file_name;
    grid->SetReadOnly(row, col);
    grid->SetCellRenderer(row, col, cell);
    grid->SetCellValue(row, col, " ");
}

}  // namespace

wxGrid* DhRecoveryKindWindow::CreatePhotoGrid() {
    auto* grid = new XyGrid(this, wxID_ANY, wxPoint(m_gridX, m_gridY),
                            wxSize(m_gridWidth, m_gridHeight), wxWANTS_CHARS, wxGridNameStr);
    InitPhotoGrid(grid);
    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &DhRecoveryKindWindow::OnImageCheckClick, this);
    return grid;
}

void DhRecoveryKindWindow::InitPhotoGrid(wxGrid* grid) {
    grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->EnableGridLines(true);
    grid->SetRowLabelSize(kPhotoRowLabelWidth);
    grid->SetDefaultRowSize(kPhotoRowHeight, false);
    grid->SetScrollRate(1, grid->GetScrollLineY());
    grid->SetLabelFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                              "Arial", wxFONTENCODING_ISO8859_1));
    grid->SetSelectionMode(wxGrid::wxGridSelectCells);
    grid->EnableCellEditControl(false);
    grid->EnableEditing(false);
    grid->SetCellHighlightPenWidth(0);
    grid->EnableDragGridSize(false);
    grid->UseNativeColHeader(true);
    for (int col = 0; col < kPhotosPerRow; ++col) AddTitle(grid, ".", kPhotoCellWidth, true);
    grid->SetColLabelSize(0);
    grid->SetSelectionBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

void DhRecoveryKindWindow::AddImageData(std::vector<Photo*>* list, wxGrid* grid) {
    if (!list->empty() && list->front()->thumbnail != nullptr) {
        DhThreadEvent loaded(wxEVT_THREAD, kThreadEventThumbnailBatch);
        loaded.SetString(wxString::Format("%d:%d", 0, static_cast<int>(list->size()) - 1));
        auto* request = new LoadRequest;
        request->grid = grid;
        request->records = list;
        loaded.m_data = request;
        OnLoadImageShowEvent(loaded);
        return;
    }
    StartOneUnit();
    m_backButton->Disable();
    auto* request = new LoadRequest;
    request->device = m_device;
    request->handler = GetEventHandler();
    request->grid = grid;
    request->records = list;
    DomainArk::PrepareImageShow();
    StartTask(DomainArk::LoadImageShow, request);
}

void DhRecoveryKindWindow::AddSmsAttachmentData(wxGrid* grid) {
    AddImageData(static_cast<PhotoList*>(m_device->lists[TreeCtrlIcon_MessageAttachments]), grid);
}

void DhRecoveryKindWindow::AddCameraRollData(wxGrid* grid) {
    AddImageData(static_cast<PhotoList*>(m_device->lists[TreeCtrlIcon_CameraRoll]), grid);
}

void DhRecoveryKindWindow::AddPhotosData(wxGrid* grid) {
    AddImageData(static_cast<PhotoList*>(m_device->lists[TreeCtrlIcon_Photos]), grid);
}

void DhRecoveryKindWindow::OnLoadImageShowEvent(wxThreadEvent& event) {
    auto* batch = dynamic_cast<DhThreadEvent*>(&event);
    auto* request = batch != nullptr ? static_cast<LoadRequest*>(batch->m_data) : nullptr;
    wxCHECK_RET(request != nullptr, "a thumbnail batch without its request");
    const wxString range = event.GetString();
    long first = 0;
    long last = -1;
    range.BeforeFirst(':').ToLong(&first);
    range.AfterFirst(':').ToLong(&last);
    const auto& photos = *static_cast<PhotoList*>(request->records);
    wxGrid* grid = request->grid;
    const long count = last - first + 1;
    const long rem = count > 0 ? count % kPhotosPerRow : 0;
    long index = first;
    for (; index + kPhotosPerRow - 1 <= last; index += kPhotosPerRow) {
        grid->AppendRows(1, false);
        const int row = grid->GetNumberRows() - 1;
        for (int col = 0; col < kPhotosPerRow; ++col) {
            SetPhotoCell(grid, row, col, photos.at(static_cast<size_t>(index + col)));
        }
    }
    if (rem != 0) {
        grid->AppendRows(1, false);
        const int row = grid->GetNumberRows() - 1;
        for (int col = 0; col < kPhotosPerRow; ++col) {
            if (col < rem) {
                SetPhotoCell(grid, row, col, photos.at(static_cast<size_t>(index + col)));
            } else {
                grid->SetReadOnly(row, col);
                grid->SetCellValue(row, col, kNoPhoto);
            }
        }
    }
    delete request;
}

void DhRecoveryKindWindow::OnLoadFinishImageShowEvent(wxThreadEvent&) { FinishOneUnit(); }

void DhRecoveryKindWindow::OnImageCheckClick(wxGridEvent& event) {
    auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
    if (grid == nullptr) return;
    const int row = event.GetRow();
    const int col = event.GetCol();
    const wxString value =
        grid->GetTable() != nullptr ? grid->GetTable()->GetValue(row, col) : wxString();
    if (value == kNoPhoto) {
        event.Skip();
        return;
    }
    wxGridCellRenderer* renderer = grid->GetCellRenderer(row, col);
    if (auto* check = dynamic_cast<DhPhotoCheckCellRender*>(renderer)) {
        check->m_checked = check->m_checked != 0 ? 0 : 1;
        if (auto* xy = dynamic_cast<XyGrid*>(grid)) xy->RefreshAppointCell(row, col);
    }
    renderer->DecRef();
}
