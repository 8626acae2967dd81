#include "domain/dh_array.h"

#include <cctype>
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

std::string PercentEncodePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

void DhArray::AddRowWithLinks(const std::vector<std::string>& cells,
                              const std::vector<ReportLink>& links) {
    if (cells.empty()) return;
    AddRow(false, cells);
    std::string list;
    for (const ReportLink& link : links) {
        if (!list.empty()) list += "<br>";
        if (link.href.empty()) {
            list += EscapeHtml(link.text);
        } else {
            list += "<a href=\"" + PercentEncodePath(link.href) + "\">" + EscapeHtml(link.text) +
                    "</a>";
        }
    }
    std::string& row = rows_.back();
    row.insert(row.size() - std::char_traits<char>::length("</tr>"), "<td>" + list + "</td>");
}
