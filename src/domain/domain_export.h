#ifndef QUILLMARK_DOMAIN_DOMAIN_EXPORT_H
#define QUILLMARK_DOMAIN_DOMAIN_EXPORT_H

struct ExportObj;

// Writes a Recover request out: an HTML report for the record kinds, file copies for the media
// kinds. Every exporter returns how many of the selected items it could not write.
class DomainExport {
public:
    virtual ~DomainExport() = default;

    // Work function of the export thread; takes ownership of the ExportObj. Ends by queuing
    // wxEVT_THREAD id 14 on the request's handler: its int is the number of items not written,
    // its string the output folder, its payload the ExportProblems telling why.
    static void ExportData(void* arg);

    static int ExportCallHistory(ExportObj* obj);
    static int ExportContacts(ExportObj* obj);
    static int ExportMessages(ExportObj* obj);
    static int ExportNotes(ExportObj* obj);
    static int ExportSafari(ExportObj* obj);
    static int ExportCalendar(ExportObj* obj);
    static int ExportReminders(ExportObj* obj);
    static int ExportVoiceMemos(ExportObj* obj);
    static int ExportCameraRoll(ExportObj* obj);
    static int ExportPhotos(ExportObj* obj);
};

#endif
