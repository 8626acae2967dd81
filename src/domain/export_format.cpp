/*
 * Maps each export format to its command-line name, its extension and a label in one table.
 * Lookups by format and by name both scan that table.
 */
#include "domain/export_format.h"

#include <wx/intl.h>

namespace {

struct FormatRow {
    ExportFormat format;
    const char* name;
    const char* label;
};

const FormatRow kFormats[] = {
    {ExportFormat::Html, "html", wxTRANSLATE("HTML report")},
    {ExportFormat::Csv, "csv", wxTRANSLATE("CSV table")},
    {ExportFormat::Json, "json", wxTRANSLATE("JSON data")},
    {ExportFormat::VCard, "vcf", wxTRANSLATE("vCard contacts")},
    {ExportFormat::ICalendar, "ics", wxTRANSLATE("iCalendar file")},
};

const FormatRow& RowOf(ExportFormat format) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return row;
    }
    // A value missing from the table falls back to the first row, which is HTML.
    return kFormats[0];
}

}  // namespace

const std::vector<ExportFormat>& AllFormats() {
    static const std::vector<ExportFormat> all = {ExportFormat::Html, ExportFormat::Csv,
                                                  ExportFormat::Json, ExportFormat::VCard,
                                                  ExportFormat::ICalendar};
    return all;
}

const char* FormatName(ExportFormat format) { return RowOf(format).name; }

const char* FormatLabel(ExportFormat format) { return RowOf(format).label; }

// The comparison is exact: "CSV" does not match "csv".
bool ParseFormat(const std::string& name, ExportFormat* format) {
    for (const FormatRow& row : kFormats) {
        if (name == row.name) {
            *format = row.format;
            return true;
        }
    }
    return false;
}

std::string FormatFileName(const std::string& htmlName, ExportFormat format) {
    static const std::string kHtml = ".html";
    std::string stem = htmlName;
    // The suffix check is case-sensitive. "report.html" gives "report.csv", but "report.HTML"
    // gives "report.HTML.csv".
    if (stem.size() >= kHtml.size() &&
        stem.compare(stem.size() - kHtml.size(), kHtml.size(), kHtml) == 0) {
        stem.resize(stem.size() - kHtml.size());
    }
    return stem + "." + FormatName(format);
}
