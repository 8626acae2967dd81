#include "domain/export_report.h"

#include <wx/translation.h>

#include "common/app_util.h"
#include "domain/domain_export_file.h"
#include "domain/domain_export_html.h"
#include "domain/export_csv.h"
#include "domain/export_source.h"

namespace {
constexpr char kCatalogName[] = "language";
}  // namespace

bool ExportCancelled(const ExportObj& obj) { return obj.cancel != nullptr && obj.cancel->load(); }

std::string Utf8Cell(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.data() == nullptr) return std::string();
    return std::string(utf8.data(), utf8.length());
}

std::shared_ptr<const wxTranslations> SnapshotTranslations() {
    wxTranslations* current = wxTranslations::Get();
    if (current == nullptr) return nullptr;
    auto copy = std::make_shared<wxTranslations>();
    const wxString language = current->GetBestTranslation(kCatalogName, wxLANGUAGE_ENGLISH_US);
    if (language.empty()) {
        copy->SetLanguage(wxLANGUAGE_ENGLISH_US);
    } else {
        copy->SetLanguage(language);
    }
    copy->AddCatalog(kCatalogName, wxLANGUAGE_ENGLISH_US);
    return copy;
}

wxString TranslateForExport(const ExportObj& obj, const char* text) {
    if (obj.translations == nullptr) return wxGetTranslation(text);
    const wxString* translated = obj.translations->GetTranslatedString(text);
    return translated != nullptr ? *translated : wxString(text);
}

std::vector<std::string> TranslatedLabels(const ExportObj& obj,
                                          std::initializer_list<const char*> labels) {
    std::vector<std::string> cells;
    cells.reserve(labels.size());
    for (const char* label : labels) cells.push_back(Utf8Cell(TranslateForExport(obj, label)));
    return cells;
}

namespace {

// The report header's lines: one term and its description per fact the backup gives.
std::vector<std::string> HeaderLines(const ExportObj& obj) {
    std::vector<std::string> lines;
    for (const SourceFact& fact : SourceFacts(obj)) {
        if (fact.value.empty()) continue;
        lines.push_back("<dt>" + EscapeHtml(Utf8Cell(TranslateForExport(obj, fact.label))) +
                        "</dt><dd>" + EscapeHtml(fact.value) + "</dd>");
    }
    return lines;
}

// A table kept whole in memory until it is written by write.
template <typename Rows>
class BufferedTable : public ReportTable {
public:
    using Writer = bool (*)(const ExportObj&, Rows&, const ReportName&);
    explicit BufferedTable(Writer write) : write_(write) {}
    void AddRow(bool header, const std::vector<std::string>& cells, int linkColumn) override {
        rows_.AddRow(header, cells, linkColumn);
    }
    void AddRowWithLinks(const std::vector<std::string>& cells,
                         const std::vector<ReportLink>& links) override {
        rows_.AddRowWithLinks(cells, links);
    }
    bool Write(const ExportObj& obj, const ReportName& name) override {
        return write_(obj, rows_, name);
    }

private:
    Rows rows_;
    Writer write_;
};

bool WriteCsvFile(const ExportObj& obj, CsvTable& table, const ReportName& name) {
    return WriteWholeFile(ReportPath(obj, name), table.Text(), obj.problems);
}

}  // namespace

std::string ReportPath(const ExportObj& obj, const ReportName& name) {
    const std::string file = Utf8Cell(TranslateForExport(obj, name.file));
    const std::string folder = Utf8Cell(obj.output_dir);
    if (obj.format == ExportFormat::Html) return folder + file;
    return folder + FormatFileName(file, obj.format);
}

bool WriteHtmlPage(const ExportObj& obj, DhArray& table, const std::string& path,
                   const char* title) {
    const std::string templatePath = Utf8Cell(AppUtil::getInstallDirectory() + "/template.html");
    return GenerateHtml(templatePath.c_str(), path.c_str(), table.Rows(), title, HeaderLines(obj),
                        obj.problems);
}

bool WriteReportFile(const ExportObj& obj, DhArray& table, const ReportName& name) {
    return WriteHtmlPage(obj, table, Utf8Cell(obj.output_dir + TranslateForExport(obj, name.file)),
                         name.title);
}

std::unique_ptr<ReportTable> MakeReportTable(ExportFormat format) {
    switch (format) {
        case ExportFormat::Html:
            return std::make_unique<BufferedTable<DhArray>>(WriteReportFile);
        case ExportFormat::Csv:
            return std::make_unique<BufferedTable<CsvTable>>(WriteCsvFile);
        default:
            return nullptr;
    }
}
