#include "domain/export_report.h"

#include <wx/translation.h>

#include "common/app_util.h"
#include "domain/domain_export_html.h"

std::string Utf8Cell(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.data() == nullptr) return std::string();
    return std::string(utf8.data(), utf8.length());
}

std::vector<std::string> TranslatedLabels(std::initializer_list<const char*> labels) {
    std::vector<std::string> cells;
    cells.reserve(labels.size());
    for (const char* label : labels) cells.push_back(Utf8Cell(wxGetTranslation(label)));
    return cells;
}

bool WriteReportFile(const ExportObj& obj, DhArray& table, const ReportName& name) {
    const std::string templatePath = Utf8Cell(AppUtil::getInstallDirectory() + "/template.html");
    const std::string reportPath = Utf8Cell(obj.output_dir + wxGetTranslation(name.file));
    return GenerateHtml(templatePath.c_str(), reportPath.c_str(), table.Rows(), name.title);
}
