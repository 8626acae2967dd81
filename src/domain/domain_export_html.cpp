#include "domain/domain_export_html.h"

#include <cerrno>
#include <cstdio>

#include "common/file_util.h"
#include "common/staged_file.h"
#include "domain/dh_array.h"
#include "domain/export_problems.h"

namespace {

bool ReadWhole(const char* path, std::string* text) {
    FILE* file = FileUtil::WXfopen(path, "r");
    if (file == nullptr) return false;
    char chunk[256];
    size_t got;
    while ((got = std::fread(chunk, 1, 255, file)) > 0) text->append(chunk, got);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    errno = error;
    return error == 0;
}

bool WriteLine(const std::string& line, FILE* out) {
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
           std::fputc('\n', out) != EOF;
}

// errno of the first write that failed; 0 when all went out.
int WriteReport(const std::string& templ, const std::vector<std::string>& rows,
                const std::string& title, const std::vector<std::string>& header, FILE* out) {
    size_t start = 0;
    while (start < templ.size()) {
        size_t end = templ.find('\n', start);
        if (end == std::string::npos) end = templ.size();
        const std::string line = templ.substr(start, end - start);
        start = end + 1;
        if (!WriteLine(line, out)) return errno;
        if (line.find("<title") != std::string::npos) {
            if (!WriteLine(title, out)) return errno;
        } else if (line.find("<table") != std::string::npos) {
            for (const std::string& row : rows) {
                if (!WriteLine(row, out)) return errno;
            }
        } else if (line.find("<dl") != std::string::npos) {
            for (const std::string& fact : header) {
                if (!WriteLine(fact, out)) return errno;
            }
        }
    }
    return 0;
}

}  // namespace

bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  ExportProblems* problems) {
    return GenerateHtml(template_path, output_path, table_rows, title, {}, problems);
}

bool GenerateHtml(const char* template_path, const char* output_path,
                  std::vector<std::string>& table_rows, const char* title,
                  const std::vector<std::string>& header_lines, ExportProblems* problems) {
    std::string templ;
    StagedFile out;
    bool written = ReadWhole(template_path, &templ);
    if (!written) {
        out.Fail(errno);
    } else if (out.Create(output_path)) {
        const int error = WriteReport(templ, table_rows, EscapeHtml(title != nullptr ? title : ""),
                                      header_lines, out.Stream());
        if (error != 0) out.Fail(error);
        written = out.Replace();
    } else {
        written = false;
    }
    if (!written && problems != nullptr) problems->AddWriteFailure(out.Error());
    return written;
}
