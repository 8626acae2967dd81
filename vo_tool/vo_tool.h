#ifndef QUILLMARK_VO_TOOL_H
#define QUILLMARK_VO_TOOL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero when a regular file (or a link to one) exists at the UTF-8 path. */
int VOIsFileExists(const char* path);

/* Size in bytes of the file at the path; 0 when it is missing, unreadable or not a regular file. */
uint64_t VOGetFileSize(const char* path);

/* Non-zero on a little-endian host. */
int VOIsLittleEndian(void);

#ifdef __cplusplus
}
#endif

#endif
