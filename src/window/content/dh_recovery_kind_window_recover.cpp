#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

#include <memory>

#include "common/product.h"
#include "domain/domain_export.h"
#include "domain/export_obj.h"
#include "domain/export_problems.h"
#include "domain/export_report.h"
#include "domain/kind_table.h"
#include "thread/dh_thread_event.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_photo_grids.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_report_grids.h"

// Selection and Recover of the kind page.

namespace {

void ShowNoItemSelected() {
    wxMessageBox(_("No item selected!"), GetWholeProductAlias(), wxOK | wxCENTRE, nullptr);
}

}  // namespace

int DhRecoveryKindWindow::PhotoListLastIndex() const {
    if (m_device == nullptr) return -2;
    const PhotoList* list = KindOf(m_currentKind).Pictures(*m_device);
    return list != nullptr ? static_cast<int>(list->size()) - 1 : -2;
}

void DhRecoveryKindWindow::OnCheckAll(wxCommandEvent&) {
    if (m_currentView == nullptr || !m_currentView->IsShown()) return;
    const bool check = m_checkAll->GetValue();
    if (KindOf(m_currentKind).picture) {
        const int last = PhotoListLastIndex();
        if (last != -2) DhPhotoGrids::TickAll(m_currentView, last, check);
    } else {
        DhReportGrids::TickAll(m_currentView, check);
    }
    m_currentView->Refresh(false);
}

void DhRecoveryKindWindow::CollectSelectedItems(ExportObj* obj) {
    if (KindOf(m_currentKind).picture) {
        const int last = PhotoListLastIndex();
        if (last != -2) DhPhotoGrids::CollectTicks(m_currentView, last, obj->rows);
        return;
    }
    DhReportGrids::CollectTicks(m_currentView, obj->rows);
}

void DhRecoveryKindWindow::OnRecover(wxCommandEvent&) {
    if (m_currentView == nullptr) {
        ShowNoItemSelected();
        return;
    }
    auto obj = std::make_unique<ExportObj>();
    obj->handler = GetEventHandler();
    obj->kind = m_currentKind;
    obj->device = m_device;
    const int chosen = m_formatChoice->GetSelection();
    if (chosen >= 0 && static_cast<size_t>(chosen) < m_choiceFormats.size()) {
        obj->format = m_choiceFormats[static_cast<size_t>(chosen)];
    }
    CollectSelectedItems(obj.get());
    if (obj->rows.empty()) {
        ShowNoItemSelected();
        return;
    }
    wxDirDialog chooser(this, _("Select a output folder"), wxEmptyString, 0);
    if (chooser.ShowModal() != wxID_OK) return;
    obj->output_dir = chooser.GetPath();
    obj->grid = m_currentView;
    obj->translations = SnapshotTranslations();
    obj->cancel = m_jobs.CancelFlag();
    StartOneUnit();
    m_backButton->Disable();
    if (StartJob(&DomainExport::ExportData, obj.get())) {
        obj.release();
        return;
    }
    // Nothing was written: said as after an export that wrote nothing.
    wxThreadEvent notWritten(wxEVT_THREAD, kThreadEventExportDone);
    notWritten.SetInt(static_cast<int>(obj->rows.size()));
    notWritten.SetString(obj->output_dir);
    OnExportDone(notWritten);
}

void DhRecoveryKindWindow::ShowExportFailures(const wxThreadEvent& finished) {
    const int failed = finished.GetInt();
    if (failed == 0) return;
    wxString message =
        wxString::Format(_("%d item(s) could not be written to:\n%s"), failed, finished.GetString());
    const wxString causes = finished.GetPayload<ExportProblems>().Describe();
    if (!causes.empty()) message += "\n" + wxString::Format(_("Cause: %s"), causes);
    wxMessageBox(message, GetWholeProductAlias(), wxOK | wxCENTRE | wxICON_WARNING, nullptr);
}
