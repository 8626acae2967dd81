#include "gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kGzipWindowBits = 31;  // 15-bit window with a gzip wrapper

}  // namespace

int GZDecompress(const unsigned char* in, size_t inLength, unsigned char* out, size_t* outLength) {
    z_stream stream{};
    stream.next_in = const_cast<unsigned char*>(in);
    stream.next_out = out;
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return -1;

    const size_t capacity = *outLength;
    int result = 0;
    while (stream.total_out < capacity && stream.total_in < inLength) {
        stream.avail_in = static_cast<uInt>(std::min<size_t>(inLength - stream.total_in, UINT_MAX));
        stream.avail_out = static_cast<uInt>(std::min<size_t>(capacity - stream.total_out, UINT_MAX));
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
        // Z_BUF_ERROR only says no progress was possible: the input ended inside the stream.
        // A data error leaves zlib's stream unusable, so it is final.
        if (status != Z_OK) {
            if (status != Z_BUF_ERROR) result = -1;
            break;
        }
    }
    const size_t produced = stream.total_out;
    if (inflateEnd(&stream) != Z_OK) result = -1;
    if (result == 0) *outLength = produced;
    return result;
}
