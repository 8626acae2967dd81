#include "domain/domain_export.h"

#include <memory>

#include "domain/export_obj.h"
#include "domain/export_problems.h"
#include "thread/dh_thread_event.h"

namespace {

int ExportKind(ExportObj* obj) {
    switch (obj->kind) {
        case TreeCtrlIcon_CallHistory:
            return DomainExport::ExportCallHistory(obj);
        case TreeCtrlIcon_Contacts:
            return DomainExport::ExportContacts(obj);
        case TreeCtrlIcon_Messages:
            return DomainExport::ExportMessages(obj);
        case TreeCtrlIcon_Notes:
            return DomainExport::ExportNotes(obj);
        case TreeCtrlIcon_Safari:
            return DomainExport::ExportSafari(obj);
        case TreeCtrlIcon_Calendar:
            return DomainExport::ExportCalendar(obj);
        case TreeCtrlIcon_Reminders:
            return DomainExport::ExportReminders(obj);
        case TreeCtrlIcon_VoiceMemos:
            return DomainExport::ExportVoiceMemos(obj);
        case TreeCtrlIcon_MessageAttachments:
        case TreeCtrlIcon_CameraRoll:
        case TreeCtrlIcon_Photos:
            return DomainExport::ExportCameraRoll(obj);
    }
    return 0;
}

}  // namespace

void DomainExport::ExportData(void* arg) {
    std::unique_ptr<ExportObj> obj(static_cast<ExportObj*>(arg));
    ExportProblems problems;
    obj->problems = &problems;
    int failed;
    // Nothing may leave a thread's work function; what was not written is told all the same.
    try {
        failed = ExportKind(obj.get());
    } catch (...) {
        failed = static_cast<int>(obj->rows.size());
    }
    auto* finished = new wxThreadEvent(wxEVT_THREAD, kThreadEventExportDone);
    finished->SetInt(failed);
    finished->SetString(obj->output_dir);
    finished->SetPayload(problems);
    PostThreadResult(obj->handler, finished);
}

int DomainExport::ExportPhotos(ExportObj* obj) { return ExportCameraRoll(obj); }
