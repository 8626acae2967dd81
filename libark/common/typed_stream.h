#ifndef LIBARK_COMMON_TYPED_STREAM_H
#define LIBARK_COMMON_TYPED_STREAM_H

#include <cstddef>
#include <string>

// Current devices keep a message's text only in message.attributedBody, an archived attributed
// string in the old typed-stream format: header 04 0B "streamtyped" 81 E8 03, then the root
// object, whose first member is the string object holding the plain text as a "+" value.

// The plain text of an archive; "" when the data is not such an archive, is damaged or ends
// early. Never reads outside [data, data + size).
std::string TypedStreamText(const unsigned char* data, size_t size);

#endif
