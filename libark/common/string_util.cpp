#include "string_util.h"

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
