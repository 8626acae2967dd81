#include "domain/domain_export_html.h"

#include <cstdio>

#include "common/file_util.h"
#include "domain/dh_array.h"

namespace {

bool ReadWhole(const char* path, std::string* text) {
    FILE* file = FileUtil::WXfopen(path, "r");
    if (file == nullptr) return false;
    char chunk[256];
    size_t got;
    while ((got = std::fread(chunk, 1, 255, file)) > 0) text->append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

void WriteLine(const std::string& line, FILE* out) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

void WriteReport(const std::string& templ, const std::vector<std::string>& rows,
                 const std::string& title, const std::vector<std::string>& header, FILE* out) {
    size_t start = 0;
    while (start < templ.size()) {
        size_t end = templ.find('\n', start);
        if (end == std::string::npos) end = templ.size();
        const std::string line = templ.substr(start, end - start);
        start = end + 1;
        WriteLine(line, out);
        if (line.find("<title") != std::string::npos) {
            WriteLine(title, out);
        } else if (line.find("<table") != std::string::npos) {
            for (const std::string& row : rows) WriteLine(row, out);
        } else if (line.find("<dl") != std::string::npos) {
            for (const std::string& fact : header) WriteLine(fact, out);
        }
    }
}

}  // namespace

bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title) {
    return GenerateHtml(template_path, output_path, table_rows, title, {});
}

bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  const std::vector<std::string>& header_lines) {
    std::string templ;
    if (!ReadWhole(template_path, &templ)) return false;
    FILE* out = FileUtil::WXfopen(output_path, "w");
    if (out == nullptr) return false;
    WriteReport(templ, table_rows, EscapeHtml(title != nullptr ? title : ""), header_lines, out);
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written) {
        std::remove(output_path);
        return false;
    }
    return true;
}
