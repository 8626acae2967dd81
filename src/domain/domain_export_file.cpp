#include "domain/domain_export_file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/file_util.h"

namespace {

constexpr size_t kStreamBuffer = 1 << 17;

// "x" creates exclusively: a name taken between the check and the open, or a link planted in
// the folder, makes the open fail instead of being written through.
FILE* CreateFreeFile(const char* dest_path, std::string* created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *created = FileUtil::GetNewFileName(dest_path);
        FILE* out = FileUtil::WXfopen(created->c_str(), "wbx");
        if (out != nullptr || errno != EEXIST) return out;
    }
    return nullptr;
}

bool CopyStream(FILE* in, FILE* out) {
    char buffer[256];
    for (;;) {
        const size_t got = std::fread(buffer, 1, 255, in);
        if (got > 0 && std::fwrite(buffer, 1, got, out) != got) return false;
        if (got < 255) return !std::ferror(in);
    }
}

}  // namespace

int ExportFile(const char* source_path, const char* dest_path) {
    std::string written;
    return ExportFileAs(source_path, dest_path, &written);
}

int ExportFileAs(const char* source_path, const char* dest_path, std::string* written) {
    FILE* in = FileUtil::WXfopen(source_path, "rb");
    if (in == nullptr) return -1;
    std::string created;
    FILE* out = CreateFreeFile(dest_path, &created);
    if (out == nullptr) {
        std::fclose(in);
        return -1;
    }
    // The copy steps 255 bytes at a time; large stream buffers keep each step from costing a
    // system call. They outlive both streams.
    std::vector<char> inBuffer(kStreamBuffer);
    std::vector<char> outBuffer(kStreamBuffer);
    std::setvbuf(in, inBuffer.data(), _IOFBF, inBuffer.size());
    std::setvbuf(out, outBuffer.data(), _IOFBF, outBuffer.size());
    bool complete = CopyStream(in, out);
    std::fclose(in);
    if (std::fclose(out) != 0) complete = false;
    if (complete) {
        *written = created;
        return 0;
    }
    std::remove(created.c_str());
    return -1;
}

std::string SafeFileName(const std::string& name) {
    const size_t separator = name.find_last_of("/\\");
    const std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
    if (last.empty() || last == "." || last == "..") return "unnamed";
    return last;
}
