#include "domain/domain_export.h"

#include <memory>

#include "domain/export_obj.h"
#include "domain/export_problems.h"
#include "domain/kind_table.h"
#include "thread/dh_thread_event.h"

void DomainExport::ExportData(void* arg) {
    std::unique_ptr<ExportObj> obj(static_cast<ExportObj*>(arg));
    ExportProblems problems;
    obj->problems = &problems;
    int failed;
    // Nothing may leave a thread's work function; what was not written is told all the same.
    try {
        const KindDescription* row = FindKind(obj->kind);
        failed = row != nullptr ? row->exporter(obj.get()) : 0;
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
