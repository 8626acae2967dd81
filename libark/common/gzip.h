#ifndef LIBARK_COMMON_GZIP_H
#define LIBARK_COMMON_GZIP_H

#include <cstddef>

// Inflates gzip data into out. On entry *outLength is the capacity of out; on success it is the
// number of bytes produced. Running out of input or capacity is not an error: what was produced
// is returned. 0 on success, -1 on a damaged stream.
int GZDecompress(const unsigned char* in, size_t inLength, unsigned char* out, size_t* outLength);

#endif
