#ifndef QUILLMARK_DOMAIN_DH_ARRAY_H
#define QUILLMARK_DOMAIN_DH_ARRAY_H

#include <string>
#include <vector>

// "&", "<", ">", '"' and "'" as character references; everything else, line breaks included,
// stays as it is. Report texts come from other people's devices and must not become markup.
std::string EscapeHtml(const std::string& text);

// A link in a report cell: href is relative to the report and written percent-encoded; without
// href the text stands alone.
struct ReportLink {
    std::string text;
    std::string href;
};

// A relative path with every byte outside the unreserved set and "/" percent-encoded, so that
// a name from a device can never end the attribute.
std::string PercentEncodePath(const std::string& path);

// The rows of one HTML table, each complete from "<tr>" to "</tr>", UTF-8, cells escaped.
class DhArray {
public:
    // count further arguments, each a NUL-terminated UTF-8 text; header cells when header is
    // true. A count below 1 adds nothing.
    void AddRow(bool header, int count, ...);
    void AddRow(bool header, const std::vector<std::string>& cells);
    // A data row whose last cell lists links, one per line, after the other cells.
    void AddRowWithLinks(const std::vector<std::string>& cells,
                         const std::vector<ReportLink>& links);

    std::vector<std::string>& Rows() { return rows_; }

private:
    std::vector<std::string> rows_;
};

#endif
