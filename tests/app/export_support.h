#ifndef QUILLMARK_TESTS_APP_EXPORT_SUPPORT_H
#define QUILLMARK_TESTS_APP_EXPORT_SUPPORT_H

#include <wx/event.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/device.h"
#include "domain/export_obj.h"
#include "domain/kind_table.h"

namespace exporttest {

struct ReportRow {
    bool header = false;
    std::vector<std::string> cells;  // character references resolved, as a reader sees them
    std::vector<std::string> links;  // per cell the address it links to, or empty
};

// A report as a browser's reader would take it apart.
struct Report {
    std::string text;   // the file as written
    std::string title;  // the line after the one holding "<title"
    std::vector<ReportRow> rows;
};

Report ReadReport(const std::string& path);
std::vector<std::string> Cells(std::initializer_list<const char*> texts);

// What the export-finished event told.
struct Finished {
    int events = 0;
    int id = -1;
    int failed = -1;
    std::string folder;
    std::string causes;  // as the message after Recover names them
};

// Runs DomainExport::ExportData as the export thread would, on a request for the device's records
// of kind, and delivers its finished event. outputDir is passed without a trailing "/", as the
// folder dialog gives it.
// With cancel, the export runs as one whose window asked it to stop.
Finished RunExport(TreeCtrlIcon_Kind kind, const Device& device, std::vector<int> rows,
                   const std::string& outputDir,
                   std::shared_ptr<const wxTranslations> translations = nullptr,
                   const std::atomic<bool>* cancel = nullptr);

// The same on list, lent to a device as its list of kind for the time of the export.
template <typename Record>
Finished RunExport(TreeCtrlIcon_Kind kind, RecordList<Record>& list, std::vector<int> rows,
                   const std::string& outputDir,
                   std::shared_ptr<const wxTranslations> translations = nullptr,
                   const std::atomic<bool>* cancel = nullptr) {
    Device device;
    const auto* row = dynamic_cast<const RecordKind<Record>*>(FindKind(kind));
    if (row != nullptr) row->Put(device, std::make_unique<RecordList<Record>>(std::move(list)));
    const Finished finished =
        RunExport(kind, device, std::move(rows), outputDir, std::move(translations), cancel);
    if (row != nullptr) list = std::move(*row->Take(device));
    return finished;
}

// An export of list as a table case calls it.
using ExportRun = std::function<Finished(TreeCtrlIcon_Kind, std::vector<int>, const std::string&)>;
template <typename Record>
ExportRun Exporting(RecordList<Record>& list) {
    return [&list](TreeCtrlIcon_Kind kind, std::vector<int> rows, const std::string& folder) {
        return RunExport(kind, list, std::move(rows), folder);
    };
}

// Entries directly in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);

// Runs body in a forked child and returns the text it returned; a child that dies or gives no
// answer returns "child failed". For what the test process must not do itself (mount a folder,
// give up its rights).
std::string InChild(const std::function<std::string()>& body);

// In a child: mounts a file system of bytes (tmpfs) on folder, in a mount namespace of the child
// alone (a user namespace too when not root). False, with the reason, where the system does not
// allow it.
bool MountSmallFolder(const std::string& folder, unsigned long bytes, std::string* why);
// In a child: makes a mounted folder read-only.
bool RemountReadOnly(const std::string& folder, std::string* why);
// In a child: gives up the rights of root (which writes anywhere) for those of "nobody"; true
// when the process has no such rights.
bool DropRootRights(std::string* why);

// Files written while the object lives stop growing at bytes: writes past it fail with EFBIG
// (the signal that would end the process is ignored meanwhile). A real write failure part-way.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();

private:
    unsigned long previousCur_;
    void (*previousHandler_)(int);
};

// Owns records made for one test.
template <typename Record>
class Records {
public:
    Record& Add() {
        list.push_back(std::make_unique<Record>());
        return *list.back();
    }
    RecordList<Record> list;
};

}  // namespace exporttest

#endif
