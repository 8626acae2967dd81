#ifndef LIBARK_COMMON_BIG_ENDIAN_H
#define LIBARK_COMMON_BIG_ENDIAN_H

#include <cstdint>

// Big-endian integers read from a byte buffer at an offset, returned in host order.
struct BigEndianBitConverter {
    static int16_t ToInt16(const unsigned char* bytes, int offset);
    static uint16_t ToUInt16(const unsigned char* bytes, int offset);
    static int32_t ToInt32(const unsigned char* bytes, int offset);
    static uint32_t ToUInt32(const unsigned char* bytes, int offset);
    static int64_t ToInt64(const unsigned char* bytes, int offset);
};

#endif
