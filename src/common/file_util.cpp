#include "common/file_util.h"

#include "vo_tool.h"

FILE* FileUtil::WXfopen(const char* path, const char* mode) { return std::fopen(path, mode); }

wxString FileUtil::ZLGetFormatSizeFromBytes(unsigned long long bytes) {
    const double v = static_cast<double>(bytes);
    if (v / 1024 < 1) return wxString::Format("%.1f B", v);
    const double k = v / 1024;
    if (k / 1024 < 1) return wxString::Format("%.1f KB", k);
    const double m = k / 1024;
    if (m / 1024 < 1) return wxString::Format("%.1f MB", m);
    return wxString::Format("%.1f GB", m / 1024);
}

std::string FileUtil::GetNewFileName(const char* path) {
    const std::string original(path);
    if (!VOIsFileExists(path)) return original;
    const size_t dot = original.rfind('.');
    if (dot == std::string::npos) return original;
    size_t separator = original.rfind('\\');
    if (separator == std::string::npos) separator = original.rfind('/');
    // A dot that belongs to a folder name leaves the file without an extension to number before.
    if (separator == std::string::npos || dot < separator) return original;
    const std::string folder = original.substr(0, separator + 1);
    const std::string stem = original.substr(separator + 1, dot - separator - 1);
    const std::string extension = original.substr(dot);
    for (int n = 1; n <= 999; ++n) {
        const std::string candidate = folder + stem + "(" + std::to_string(n) + ")" + extension;
        if (!VOIsFileExists(candidate.c_str())) return candidate;
    }
    return original;
}
