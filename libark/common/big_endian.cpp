#include "big_endian.h"

#include <cstring>

#include "vo_tool.h"

namespace {

// Copies size bytes from the buffer into a host value, reversing them on a little-endian host.
template <typename T>
T Read(const unsigned char* bytes, int offset) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, bytes + offset, sizeof(T));
    if (VOIsLittleEndian()) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i) {
            const unsigned char swap = raw[i];
            raw[i] = raw[sizeof(T) - 1 - i];
            raw[sizeof(T) - 1 - i] = swap;
        }
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

}  // namespace

int16_t BigEndianBitConverter::ToInt16(const unsigned char* b, int o) { return Read<int16_t>(b, o); }
uint16_t BigEndianBitConverter::ToUInt16(const unsigned char* b, int o) { return Read<uint16_t>(b, o); }
int32_t BigEndianBitConverter::ToInt32(const unsigned char* b, int o) { return Read<int32_t>(b, o); }
uint32_t BigEndianBitConverter::ToUInt32(const unsigned char* b, int o) { return Read<uint32_t>(b, o); }
int64_t BigEndianBitConverter::ToInt64(const unsigned char* b, int o) { return Read<int64_t>(b, o); }
