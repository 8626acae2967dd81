#ifndef QUILLMARK_DOMAIN_EXPORT_FORMAT_H
#define QUILLMARK_DOMAIN_EXPORT_FORMAT_H

#include <string>
#include <vector>

// What an export writes. Picture and recording kinds copy their files; the format decides what
// is written beside the copies (nothing in HTML, a listing in CSV and JSON).
enum class ExportFormat {
    Html = 0,       // a report from template.html
    Csv = 1,        // RFC 4180, UTF-8 with a byte order mark
    Json = 2,       // one document per kind, described in docs/export-formats.md
    VCard = 3,      // vCard 4.0, contacts only
    ICalendar = 4,  // iCalendar, calendar and reminders only
};

// Bit of a format in a kind's set of formats.
constexpr unsigned FormatBit(ExportFormat format) { return 1u << static_cast<unsigned>(format); }

// The formats in the order they are offered.
const std::vector<ExportFormat>& AllFormats();
// Its name on the command line and its file extension without the dot: "html", "csv", "json",
// "vcf", "ics".
const char* FormatName(ExportFormat format);
// The format of a name, case as given; false for a name that is none.
bool ParseFormat(const std::string& name, ExportFormat* format);
// The format's English label for a choice, translated where it is shown.
const char* FormatLabel(ExportFormat format);
// A report's file name in format: name's ".html" replaced by the format's extension (appended
// when name does not end in ".html").
std::string FormatFileName(const std::string& htmlName, ExportFormat format);

#endif
