#ifndef QUILLMARK_DOMAIN_EXPORT_CSV_H
#define QUILLMARK_DOMAIN_EXPORT_CSV_H

#include <string>
#include <vector>

#include "domain/dh_array.h"

// RFC 4180: a field holding a comma, a double quote, CR or LF is enclosed in double quotes, its
// quotes doubled; any other field is written as it is. Texts are not otherwise changed.
std::string CsvField(const std::string& text);

// A report as CSV: one record per row, CRLF after each, UTF-8 after a byte order mark so that
// spreadsheet programs do not take it for their local code page.
class CsvTable : public TableRows {
public:
    CsvTable();
    void AddRow(bool header, const std::vector<std::string>& cells, int linkColumn = -1) override;
    // The links as one last cell: each one's relative path (its text when it has none), one a
    // line.
    void AddRowWithLinks(const std::vector<std::string>& cells,
                         const std::vector<ReportLink>& links) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

#endif
