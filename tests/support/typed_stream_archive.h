#ifndef QUILLMARK_TESTS_SUPPORT_TYPED_STREAM_ARCHIVE_H
#define QUILLMARK_TESTS_SUPPORT_TYPED_STREAM_ARCHIVE_H

// Archived attributed strings in the byte layout a device writes into message.attributedBody:
// the typed-stream header, the root attributed string with its class chain, the string member
// holding the text, then the attribute runs (range index, length, dictionary of attributes),
// with every class name and type string after its first use written as a table reference.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct TypedStreamRun {
    uint32_t length = 0;  // in UTF-16 units, as the device counts
    // Attribute name and string value, e.g. "__kIMFileTransferGUIDAttributeName" and a GUID.
    std::vector<std::pair<std::string, std::string>> attributes;
};

struct TypedStreamBody {
    std::string text;
    std::vector<TypedStreamRun> runs;  // none: one run over the whole text with the message part
    // Edit histories archive immutable classes (NSAttributedString, NSString).
    bool immutable = false;
};

std::string TypedStreamArchive(const TypedStreamBody& body);

// Length of text in UTF-16 units.
uint32_t Utf16Length(const std::string& text);

}  // namespace testsupport

#endif
