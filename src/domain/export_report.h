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

// output_dir + translated file name, written from the installed template.html.
bool WriteReportFile(const ExportObj& obj, DhArray& table, const ReportName& name);

// Empty selection: no report. Otherwise a header row, addItem(table, record, k) for every
// selected record with its running number k from 1, then the report. Returns how many selected
// items the report lacks: indexes outside the list, or all of them when it was not written or the
// export was cancelled.
template <typename Record, typename AddItem>
int ExportReport(const ExportObj* obj, std::initializer_list<const char*> labels,
                 const ReportName& name, AddItem addItem) {
    if (obj->rows.empty()) return 0;
    const int selected = static_cast<int>(obj->rows.size());
    const RecordList<Record>* records = ExportedRecords<Record>(*obj);
    if (records == nullptr) return selected;
    const RecordList<Record>& list = *records;
    DhArray table;
    table.AddRow(true, TranslatedLabels(*obj, labels));
    int k = 0;
    for (const int index : obj->rows) {
        if (ExportCancelled(*obj)) return selected;
        if (index < 0 || static_cast<size_t>(index) >= list.size()) continue;
        addItem(table, *list.at(index), ++k);
    }
    if (!WriteReportFile(*obj, table, name)) return selected;
    return selected - k;
}

#endif
