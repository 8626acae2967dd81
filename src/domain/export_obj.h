#ifndef QUILLMARK_DOMAIN_EXPORT_OBJ_H
#define QUILLMARK_DOMAIN_EXPORT_OBJ_H

#include <wx/string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "domain/export_format.h"
#include "domain/kind_records.h"

class Device;
class ExportProblems;
class wxEvtHandler;
class wxGrid;
class wxTranslations;

// One Recover request. Filled on the window thread, then owned by the export, which deletes it.
struct ExportObj {
    wxEvtHandler* handler = nullptr;  // receives the finished event; null sends none
    wxGrid* grid = nullptr;           // carried along, read by no exporter
    const Device* device = nullptr;   // holds the kind's records; not owned, not changed meanwhile
    wxString output_dir;
    TreeCtrlIcon_Kind kind = TreeCtrlIcon_CallHistory;
    std::vector<int> rows;  // indexes into the kind's records, in export order
    ExportFormat format = ExportFormat::Html;
    // Set when the export should stop; checked before each item. Null: never.
    const std::atomic<bool>* cancel = nullptr;
    // The catalog as it stood when the export was asked for, read by the export thread: a
    // language change on the window thread replaces the toolkit's own catalog under it.
    // Null: the toolkit's current catalog.
    std::shared_ptr<const wxTranslations> translations;
    // Where the export notes why items were not written; set by DomainExport::ExportData.
    ExportProblems* problems = nullptr;
};

#endif
