#ifndef QUILLMARK_DOMAIN_DH_ARRAY_H
#define QUILLMARK_DOMAIN_DH_ARRAY_H

#include <string>
#include <vector>

// "&", "<", ">", '"' and "'" as character references; everything else, line breaks included,
// stays as it is. Report texts come from other people's devices and must not become markup.
std::string EscapeHtml(const std::string& text);

// The rows of one HTML table, each complete from "<tr>" to "</tr>", UTF-8, cells escaped.
class DhArray {
public:
    // count further arguments, each a NUL-terminated UTF-8 text; header cells when header is
    // true. A count below 1 adds nothing.
    void AddRow(bool header, int count, ...);
    void AddRow(bool header, const std::vector<std::string>& cells);

    std::vector<std::string>& Rows() { return rows_; }

private:
    std::vector<std::string> rows_;
};

#endif
