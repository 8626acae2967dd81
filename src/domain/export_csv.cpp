/*
 * Builds a CSV text row by row into one string that starts with a UTF-8 byte order mark. Each cell
 * is quoted only when it needs quoting.
 */
#include "domain/export_csv.h"

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote is doubled, so say "hi" becomes "say ""hi""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

CsvTable::CsvTable() : text_("\xEF\xBB\xBF") {}

void CsvTable::AddRowWithLinks(const std::vector<std::string>& cells,
                               const std::vector<ReportLink>& links) {
    std::vector<std::string> all = cells;
    std::string list;
    for (const ReportLink& link : links) {
        // The links are joined by LF, so the last cell is quoted whenever there are two or more
        // links. With no links, an empty last cell is still added.
        if (!list.empty()) list += '\n';
        list += link.href.empty() ? link.text : link.href;
    }
    all.push_back(list);
    AddRow(false, all);
}

// The header flag and the link column are ignored. An empty cell list writes no line at all.
void CsvTable::AddRow(bool, const std::vector<std::string>& cells, int) {
    if (cells.empty()) return;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text_ += ',';
        text_ += CsvField(cells[i]);
    }
    text_ += "\r\n";
}
