/*
 * Answers file queries through one stat() check accepting only regular files, and detects byte
 * order at run time.
 */
#include "vo_tool.h"

#include <sys/stat.h>

namespace {

bool StatRegular(const char* path, struct stat* st) {
    return path != nullptr && stat(path, st) == 0 && S_ISREG(st->st_mode);
}

}  // namespace

int VOIsFileExists(const char* path) {
    struct stat st;
    return StatRegular(path, &st) ? 1 : 0;
}

uint64_t VOGetFileSize(const char* path) {
    struct stat st;
    return StatRegular(path, &st) ? static_cast<uint64_t>(st.st_size) : 0;
}

int VOIsLittleEndian(void) {
    const uint16_t probe = 1;
    // Little-endian hosts store the low byte first, so it reads 1.
    return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}
