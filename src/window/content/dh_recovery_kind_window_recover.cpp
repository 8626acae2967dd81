#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

#include <memory>

#include "common/product.h"
#include "domain/domain_export.h"
#include "domain/export_obj.h"
#include "domain/export_report.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/dh_recovery_kind_window.h"

namespace {

enum { kPhotosPerRow = 5 };

bool IsPhotoView(int kind) {
    return kind == TreeCtrlIcon_MessageAttachments || kind == TreeCtrlIcon_CameraRoll ||
           kind == TreeCtrlIcon_Photos;
}

// The tick of a cell, or null when the cell holds no check box. The cell's attribute keeps the
// renderer alive; GetCellRenderer's extra reference is dropped at once.
DhPhotoCheckCellRender* CheckOf(wxGrid* grid, int row, int col) {
    wxGridCellRenderer* renderer = grid->GetCellRenderer(row, col);
    auto* check = dynamic_cast<DhPhotoCheckCellRender*>(renderer);
    if (renderer != nullptr) renderer->DecRef();
    return check;
}

void ShowNoItemSelected() {
    wxMessageBox(_("No item selected!"), GetWholeProductAlias(), wxOK | wxCENTRE, nullptr);
}

}  // namespace

int DhRecoveryKindWindow::PhotoListLastIndex() const {
    if (m_device == nullptr || !IsPhotoView(m_currentKind)) return -2;
    const auto* list = static_cast<const PhotoList*>(m_device->lists[m_currentKind]);
    return list != nullptr ? static_cast<int>(list->size()) - 1 : -2;
}

void DhRecoveryKindWindow::OnCheckAll(wxCommandEvent&) {
    if (m_currentView == nullptr || !m_currentView->IsShown()) return;
    const int rows = m_currentView->GetNumberRows();
    const bool check = m_checkAll->GetValue();
    if (IsPhotoView(m_currentKind)) {
        const int last = PhotoListLastIndex();
        if (last != -2) CheckAllOrNot(rows, last, check);
    } else {
        for (int row = 0; row < rows; ++row) {
            if (DhPhotoCheckCellRender* tick = CheckOf(m_currentView, row, 0))
                tick->m_checked = check ? 1 : 0;
        }
    }
    m_currentView->Refresh(false);
}

void DhRecoveryKindWindow::CheckAllOrNot(int rowCount, int lastIndex, bool check) {
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < kPhotosPerRow; ++col) {
            if (kPhotosPerRow * row + col > lastIndex) return;
            if (DhPhotoCheckCellRender* tick = CheckOf(m_currentView, row, col))
                tick->m_checked = check ? 1 : 0;
        }
    }
}

void DhRecoveryKindWindow::SetSelectPics(int rowCount, int lastIndex, std::vector<int>& rows) {
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < kPhotosPerRow; ++col) {
            const int index = kPhotosPerRow * row + col;
            if (index > lastIndex) return;
            const DhPhotoCheckCellRender* tick = CheckOf(m_currentView, row, col);
            if (tick != nullptr && tick->m_checked != 0) rows.push_back(index);
        }
    }
}

wxGrid* DhRecoveryKindWindow::AddSelectedItem(ExportObj* obj) {
    const int rows = m_currentView->GetNumberRows();
    if (IsPhotoView(m_currentKind)) {
        const int last = PhotoListLastIndex();
        if (last != -2) SetSelectPics(rows, last, obj->rows);
        return m_currentView;
    }
    for (int row = 0; row < rows; ++row) {
        const DhPhotoCheckCellRender* tick = CheckOf(m_currentView, row, 0);
        if (tick != nullptr && tick->m_checked != 0) obj->rows.push_back(row);
    }
    return m_currentView;
}

void DhRecoveryKindWindow::OnRecover(wxCommandEvent&) {
    if (m_currentView == nullptr) {
        ShowNoItemSelected();
        return;
    }
    auto obj = std::make_unique<ExportObj>();
    obj->handler = GetEventHandler();
    obj->kind = m_currentKind;
    obj->records = m_currentRecords;
    obj->backup = m_device != nullptr ? m_device->backup : nullptr;
    wxGrid* view = AddSelectedItem(obj.get());
    if (obj->rows.empty()) {
        ShowNoItemSelected();
        return;
    }
    wxDirDialog chooser(this, _("Select a output folder"), wxEmptyString, 0);
    if (chooser.ShowModal() != wxID_OK) return;
    obj->output_dir = chooser.GetPath();
    obj->grid = view;
    obj->translations = SnapshotTranslations();
    StartOneUnit();
    m_backButton->Disable();
    StartTask(&DomainExport::ExportData, obj.release());
}

void DhRecoveryKindWindow::ShowExportFailures(const wxThreadEvent& finished) {
    const int failed = finished.GetInt();
    if (failed == 0) return;
    wxMessageBox(wxString::Format(_("%d item(s) could not be written to:\n%s"), failed,
                                  finished.GetString()),
                 GetWholeProductAlias(), wxOK | wxCENTRE | wxICON_WARNING, nullptr);
}
