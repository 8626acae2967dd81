#ifndef QUILLMARK_DOMAIN_DOMAIN_EXPORT_HTML_H
#define QUILLMARK_DOMAIN_DOMAIN_EXPORT_HTML_H

#include <string>
#include <vector>

class ExportProblems;

// Copies the template to output_path, writing the escaped title after the line holding "<title"
// and the rows after each line holding "<table". Paths and title are UTF-8. The report is written
// under a temporary name in its folder and then takes the name, replacing what had it (an earlier
// report, or a link itself: nothing is written through a link). False when the report could not
// be written whole, with the cause added to problems when given; an earlier report stays as it
// was then, and nothing partial is left.
bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  ExportProblems* problems = nullptr);
// The same, writing header_lines (complete markup) after the line holding "<dl".
bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  const std::vector<std::string>& header_lines, ExportProblems* problems);

#endif
