#include "domain/export_report.h"

#include <wx/translation.h>

#include "common/app_util.h"
#include "domain/domain_export_html.h"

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

bool WriteReportFile(const ExportObj& obj, DhArray& table, const ReportName& name) {
    const std::string templatePath = Utf8Cell(AppUtil::getInstallDirectory() + "/template.html");
    const std::string reportPath = Utf8Cell(obj.output_dir + TranslateForExport(obj, name.file));
    return GenerateHtml(templatePath.c_str(), reportPath.c_str(), table.Rows(), name.title,
                        obj.problems);
}
