#include "export_support.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "domain/domain_export.h"
#include "temp_dir.h"

namespace exporttest {

namespace {

std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, c] : kReferences) {
            if (text.compare(i, std::strlen(reference), reference) == 0) {
                plain += c;
                i += std::strlen(reference);
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += text[i++];
    }
    return plain;
}

std::vector<std::string> SplitCells(const std::string& row, bool header) {
    const std::string open = header ? "<th>" : "<td>";
    const std::string close = header ? "</th>" : "</td>";
    std::vector<std::string> cells;
    size_t at = 0;
    while ((at = row.find(open, at)) != std::string::npos) {
        const size_t start = at + open.size();
        const size_t end = row.find(close, start);
        if (end == std::string::npos) break;
        cells.push_back(Unescape(row.substr(start, end - start)));
        at = end + close.size();
    }
    return cells;
}

}  // namespace

Report ReadReport(const std::string& path) {
    Report report;
    report.text = testsupport::ReadFile(path);
    const size_t titleLine = report.text.find("<title");
    if (titleLine != std::string::npos) {
        const size_t start = report.text.find('\n', titleLine) + 1;
        report.title = report.text.substr(start, report.text.find('\n', start) - start);
    }
    // Cell texts are escaped, so "<tr>" and "</tr>" only ever delimit rows, across line breaks
    // inside cells too.
    size_t at = 0;
    while ((at = report.text.find("<tr>", at)) != std::string::npos) {
        const size_t end = report.text.find("</tr>", at);
        if (end == std::string::npos) break;
        const std::string row = report.text.substr(at + 4, end - at - 4);
        ReportRow parsed;
        parsed.header = row.compare(0, 4, "<th>") == 0;
        parsed.cells = SplitCells(row, parsed.header);
        report.rows.push_back(parsed);
        at = end + 5;
    }
    return report;
}

std::vector<std::string> Cells(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

Finished RunExport(TreeCtrlIcon_Kind kind, const Device& device, std::vector<int> rows,
                   const std::string& outputDir, std::shared_ptr<const wxTranslations> translations,
                   const std::atomic<bool>* cancel) {
    wxEvtHandler handler;
    Finished finished;
    handler.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        ++finished.events;
        finished.id = event.GetId();
        finished.failed = event.GetInt();
        finished.folder = event.GetString().ToStdString(wxConvUTF8);
    });
    auto* obj = new ExportObj;
    obj->handler = &handler;
    obj->device = &device;
    obj->output_dir = wxString::FromUTF8(outputDir);
    obj->kind = kind;
    obj->rows = std::move(rows);
    obj->translations = std::move(translations);
    obj->cancel = cancel;
    DomainExport::ExportData(obj);
    handler.ProcessPendingEvents();
    return finished;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    previousCur_ = limit.rlim_cur;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousCur_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace exporttest
