#ifndef QUILLMARK_DOMAIN_EXPORT_REPORT_H
#define QUILLMARK_DOMAIN_EXPORT_REPORT_H

#include <wx/string.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "domain/dh_array.h"
#include "domain/export_obj.h"
#include "domain/kind_table.h"

// The frame the report kinds share.

struct ReportName {
    const char* file;   // translated through the catalog; begins with "/"
    const char* title;  // written as it is
};

// The request's list of its kind, or null when it is not loaded or not of type Record.
template <typename Record>
const RecordList<Record>* ExportedRecords(const ExportObj& obj) {
    return obj.device != nullptr ? RecordsOf<Record>(*obj.device, obj.kind) : nullptr;
}

bool ExportCancelled(const ExportObj& obj);

// A record text as UTF-8; empty when it cannot be converted.
std::string Utf8Cell(const wxString& text);

// A private copy of the current catalog, made on the window thread for an export thread.
std::shared_ptr<const wxTranslations> SnapshotTranslations();

// text through the request's catalog snapshot, or the toolkit's catalog without one.
wxString TranslateForExport(const ExportObj& obj, const char* text);

std::vector<std::string> TranslatedLabels(const ExportObj& obj,
                                          std::initializer_list<const char*> labels);

// output_dir + translated file name, written from the installed template.html with a header
// saying where the report came from.
bool WriteReportFile(const ExportObj& obj, DhArray& table, const ReportName& name);

// One page of a report at path (UTF-8), from template.html with the same header.
bool WriteHtmlPage(const ExportObj& obj, DhArray& table, const std::string& path,
                   const char* title);

// output_dir + the translated file name in the request's format.
std::string ReportPath(const ExportObj& obj, const ReportName& name);

// A report's rows on their way into a file of the request's format.
class ReportTable : public TableRows {
public:
    virtual bool Write(const ExportObj& obj, const ReportName& name) = 0;
};
// The table of a tabular format (HTML, CSV); null for the others.
std::unique_ptr<ReportTable> MakeReportTable(ExportFormat format);

// Calls visit(record, k) for every selected record with its running number k from 1, skipping
// indexes outside the list. Returns the number visited, or -1 when the export was cancelled or
// the kind is not loaded.
template <typename Record, typename Visit>
int ForEachSelected(const ExportObj& obj, Visit visit) {
    const RecordList<Record>* records = ExportedRecords<Record>(obj);
    if (records == nullptr) return -1;
    const RecordList<Record>& list = *records;
    int k = 0;
    for (const int index : obj.rows) {
        if (ExportCancelled(obj)) return -1;
        if (index < 0 || static_cast<size_t>(index) >= list.size()) continue;
        visit(*list.at(index), ++k);
    }
    return k;
}

// What an exporter returns when visited items were (or were not) written: the selected items
// the file lacks.
inline int NotWritten(const ExportObj& obj, int visited, bool written) {
    const int selected = static_cast<int>(obj.rows.size());
    return visited < 0 || !written ? selected : selected - visited;
}

// The items of a JSON document, whatever the kind (export_json.cpp).
class JsonDocument {
public:
    explicit JsonDocument(const ExportObj& obj);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    void Add(const CallHistory& call);
    void Add(const Contact& contact);
    void Add(const Sms& conversation);
    void Add(const Note& note);
    void Add(const SafariHistory& entry);
    void Add(const Calendar& item);
    // copiedAs: the name the file was copied under in the output folder; empty when it was not.
    void Add(const VoiceMemos& memo, const std::string& copiedAs);
    void Add(const Photo& picture, const std::string& copiedAs);
    bool Write(const std::string& path) const;

private:
    struct Items;
    std::unique_ptr<Items> items_;
};

// Empty selection: nothing written. Otherwise, in the request's format: an HTML or CSV table
// with a header row and addItem(table, record, k) for every selected record with its running
// number k from 1, or a JSON document of the selected records. Returns how many selected items
// the file lacks: indexes outside the list, or all of them when it was not written, the format
// does not fit the kind, or the export was cancelled.
template <typename Record, typename AddItem>
int ExportReport(const ExportObj* obj, std::initializer_list<const char*> labels,
                 const ReportName& name, AddItem addItem) {
    if (obj->rows.empty()) return 0;
    if (obj->format == ExportFormat::Json) {
        JsonDocument document(*obj);
        const int visited =
            ForEachSelected<Record>(*obj, [&](const Record& record, int) { document.Add(record); });
        return NotWritten(*obj, visited, visited >= 0 && document.Write(ReportPath(*obj, name)));
    }
    std::unique_ptr<ReportTable> table = MakeReportTable(obj->format);
    if (table == nullptr) return NotWritten(*obj, 0, false);
    table->AddRow(true, TranslatedLabels(*obj, labels));
    const int visited = ForEachSelected<Record>(
        *obj, [&](const Record& record, int k) { addItem(*table, record, k); });
    return NotWritten(*obj, visited, visited >= 0 && table->Write(*obj, name));
}

#endif
