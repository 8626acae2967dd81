#ifndef QUILLMARK_DOMAIN_EXPORT_OBJ_H
#define QUILLMARK_DOMAIN_EXPORT_OBJ_H

#include <wx/string.h>

#include <memory>
#include <vector>

#include "domain/kind_records.h"
#include "libark.h"

class wxEvtHandler;
class wxGrid;
class wxTranslations;

// One Recover request. Filled on the window thread, then owned by the export, which deletes it.
struct ExportObj {
    wxEvtHandler* handler = nullptr;  // receives the finished event; null sends none
    wxGrid* grid = nullptr;           // carried along, read by no exporter
    void* records = nullptr;          // the kind's record vector; not owned, never changed
    BackupDevice* backup = nullptr;   // where the records come from; its files are decrypted
                                      // before they are copied. Not owned
    wxString output_dir;
    TreeCtrlIcon_Kind kind = TreeCtrlIcon_CallHistory;
    std::vector<int> rows;  // indexes into records, in export order
    // The catalog as it stood when the export was asked for, read by the export thread: a
    // language change on the window thread replaces the toolkit's own catalog under it.
    // Null: the toolkit's current catalog.
    std::shared_ptr<const wxTranslations> translations;
};

#endif
