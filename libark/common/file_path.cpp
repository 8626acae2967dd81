#include "file_path.h"

#include <cstring>

const char* GetPathSeperatorLine() { return "/"; }

FILE* Arkfopen(const char* path, const char* mode) { return std::fopen(path, mode); }

const char* GetFilePostfix(const char* path) {
    return path != nullptr ? std::strrchr(path, '.') : nullptr;
}
