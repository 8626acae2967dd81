#ifndef QUILLMARK_DOMAIN_DH_ARRAY_H
#define QUILLMARK_DOMAIN_DH_ARRAY_H

#include <string>
#include <vector>

// "&", "<", ">", '"' and "'" as character references; everything else, line breaks included,
// stays as it is. Report texts come from other people's devices and must not become markup.
std::string EscapeHtml(const std::string& text);

// True for an address that a report may offer as a link: http, https or ftp, nothing else (a
// "javascript:" or "data:" address from a device must not become one).
bool IsLinkableUrl(const std::string& url);

// A link in a report cell: href is relative to the report and written percent-encoded; without
// href the text stands alone.
struct ReportLink {
    std::string text;
    std::string href;
};

// A relative path with every byte outside the unreserved set and "/" percent-encoded, so that
// a name from a device can never end the attribute.
std::string PercentEncodePath(const std::string& path);

// Where an exporter puts a report's rows, whatever the format: an HTML table, CSV lines.
class TableRows {
public:
    virtual ~TableRows() = default;
    // Cells are UTF-8 texts as they are; the writer escapes them. The cell at linkColumn is an
    // address shown as a link where the format has links.
    virtual void AddRow(bool header, const std::vector<std::string>& cells,
                        int linkColumn = -1) = 0;
    // A data row whose last cell lists links, one per line, after the other cells.
    virtual void AddRowWithLinks(const std::vector<std::string>& cells,
                                 const std::vector<ReportLink>& links) = 0;
};

// The rows of one HTML table, each complete from "<tr>" to "</tr>", UTF-8, cells escaped.
class DhArray : public TableRows {
public:
    // count further arguments, each a NUL-terminated UTF-8 text; header cells when header is
    // true. A count below 1 adds nothing.
    void AddRow(bool header, int count, ...);
    void AddRow(bool header, const std::vector<std::string>& cells, int linkColumn = -1) override;
    void AddRowWithLinks(const std::vector<std::string>& cells,
                         const std::vector<ReportLink>& links) override;

    std::vector<std::string>& Rows() { return rows_; }

private:
    std::vector<std::string> rows_;
};

#endif
