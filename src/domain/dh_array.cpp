#include "domain/dh_array.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstring>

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

bool IsLinkableUrl(const std::string& url) {
    static const char* const kSchemes[] = {"http://", "https://", "ftp://"};
    for (const char* scheme : kSchemes) {
        const size_t length = std::strlen(scheme);
        if (url.size() > length && strncasecmp(url.c_str(), scheme, length) == 0) {
            // A control character or blank inside makes browsers read the address differently.
            for (const char c : url) {
                if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
            }
            return true;
        }
    }
    return false;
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

void DhArray::AddRow(bool header, const std::vector<std::string>& cells, int linkColumn) {
    if (cells.empty()) return;
    const char* open = header ? "<th>" : "<td>";
    const char* close = header ? "</th>" : "</td>";
    std::string row = "<tr>";
    for (size_t column = 0; column < cells.size(); ++column) {
        const std::string text = EscapeHtml(cells[column]);
        row += open;
        if (!header && static_cast<int>(column) == linkColumn && IsLinkableUrl(cells[column])) {
            // The address leaks nothing to the site it names, nor gives it this page.
            row += "<a href=\"" + text + "\" rel=\"noopener noreferrer\">" + text + "</a>";
        } else {
            row += text;
        }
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
