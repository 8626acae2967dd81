#include "string_util.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

char* DeleteDelims(const char* text, const char* delims, const char* joiner) {
    if (text == nullptr) return nullptr;
    std::string result;
    bool pieceOpen = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (delims != nullptr && std::strchr(delims, *p) != nullptr) {
            pieceOpen = false;
            continue;
        }
        if (!pieceOpen && !result.empty() && joiner != nullptr) result += joiner;
        pieceOpen = true;
        result += *p;
    }
    return result.empty() ? nullptr : strdup(result.c_str());
}

bool IsPhoneFormat(const char* text, char separator) {
    if (text == nullptr) return true;
    for (const char* p = text; *p != '\0'; ++p) {
        if ((*p < '0' || *p > '9') && *p != separator) return false;
    }
    return true;
}

bool isNotPhoneNumberChar(int c) {
    if (c >= '0' && c <= '9') return false;
    return std::strchr("#*+,;", c) == nullptr || c == '\0';
}

void SplitWithFlag(const std::string& text, char flag, std::vector<std::string>* pieces) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(flag, start);
        if (end == std::string::npos) {
            pieces->push_back(text.substr(start));
            return;
        }
        pieces->push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at the start of text (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
size_t SequenceLength(std::string_view text) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Number of bytes at the start of text that are ASCII, taken eight at a time: most texts are
// mostly ASCII, which needs no sequence checks.
size_t AsciiPrefix(std::string_view text) {
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    size_t done = 0;
    while (text.size() - done >= sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + done, sizeof(word));
        if ((word & kHighBits) != 0) break;
        done += sizeof(word);
    }
    return done;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        text.remove_prefix(AsciiPrefix(text));
        if (text.empty()) break;
        const size_t length = SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        if (length == 0) {
            valid += kReplacement;
            text.remove_prefix(1);
        } else {
            valid.append(text.data(), length);
            text.remove_prefix(length);
        }
    }
    return valid;
}
