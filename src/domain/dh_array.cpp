#include "domain/dh_array.h"

#include <cstdarg>

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void DhArray::AddRow(bool header, int count, ...) {
    if (count < 1) return;
    std::vector<std::string> cells;
    cells.reserve(count);
    va_list texts;
    va_start(texts, count);
    for (int i = 0; i < count; ++i) {
        const char* text = va_arg(texts, const char*);
        cells.emplace_back(text != nullptr ? text : "");
    }
    va_end(texts);
    AddRow(header, cells);
}

void DhArray::AddRow(bool header, const std::vector<std::string>& cells) {
    if (cells.empty()) return;
    const char* open = header ? "<th>" : "<td>";
    const char* close = header ? "</th>" : "</td>";
    std::string row = "<tr>";
    for (const std::string& cell : cells) {
        row += open;
        row += EscapeHtml(cell);
        row += close;
    }
    row += "</tr>";
    rows_.push_back(std::move(row));
}
