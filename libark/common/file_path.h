#ifndef LIBARK_COMMON_FILE_PATH_H
#define LIBARK_COMMON_FILE_PATH_H

#include <cstdio>

// Separator between the two-character folder and the file key of a hashed file.
const char* GetPathSeperatorLine();
FILE* Arkfopen(const char* path, const char* mode);
// Tail of the path from its last "." (inclusive), or null when there is none.
const char* GetFilePostfix(const char* path);

#endif
