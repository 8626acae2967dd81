#ifndef QUILLMARK_DOMAIN_DOMAIN_EXPORT_HTML_H
#define QUILLMARK_DOMAIN_DOMAIN_EXPORT_HTML_H

#include <string>
#include <vector>

// Copies the template to output_path (replacing a report of that name), writing the escaped
// title after the line holding "<title" and the rows after each line holding "<table". Paths and
// title are UTF-8. False when the report could not be written whole; no partial report is left
// then, and an unreadable template leaves an earlier report untouched.
bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title);
// The same, writing header_lines (complete markup) after the line holding "<dl".
bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  const std::vector<std::string>& header_lines);

#endif
