/*
 * Escapes TEXT values, folds and ends content lines, and rewrites local date-times into the
 * compact form. Callers escape with EscapeContentText (or use AddText) before a line is added,
 * since Add writes the value as given and only folds it.
 */
#include "domain/export_content_lines.h"

#include <cctype>

namespace {

constexpr size_t kMaxOctets = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool AllDigits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string EscapeContentText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
            case ';':
            case ',':
                escaped += '\\';
                escaped += c;
                break;
            case '\r':
                // A CR directly followed by LF is one line break, so "a\r\nb" becomes "a\nb" with
                // a single escaped break, not two.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                escaped += "\\n";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                // Control characters other than tab, and DEL, are skipped without any replacement.
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) break;
                escaped += c;
        }
    }
    return escaped;
}

void ContentLines::Add(const std::string& name, const std::string& value) {
    const std::string line = name + ":" + value;
    // The first line holds 75 octets; each continuation a space and 74 more.
    size_t start = 0;
    size_t room = kMaxOctets;
    // For a 160-octet line, the first piece is 75 octets, then 74 octets after the space that
    // begins the next line, then the last 11 octets.
    while (line.size() - start > room) {
        size_t end = start + room;
        while (end > start && IsContinuationByte(line[end])) --end;
        if (end == start) end = start + room;  // not UTF-8: cut where the octets say
        text_.append(line, start, end - start);
        text_ += "\r\n ";
        start = end;
        room = kMaxOctets - 1;
    }
    text_.append(line, start, std::string::npos);
    text_ += "\r\n";
}

void ContentLines::AddText(const std::string& name, const std::string& text) {
    if (!text.empty()) Add(name, EscapeContentText(text));
}

// Checks the date part first. Digits at positions 0–3, 5–6 and 8–9 form the date, and digits at
// 11–12, 14–15 and 17–18 follow the "T".
bool BasicDateTime(const std::string& text, std::string* dateTime, std::string* date) {
    if (!AllDigits(text, 0, 4) || text.size() < 10 || text[4] != '-' || !AllDigits(text, 5, 2) ||
        text[7] != '-' || !AllDigits(text, 8, 2)) {
        return false;
    }
    *date = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    if (text.size() == 10) {
        *dateTime = *date + "T000000";
        return true;
    }
    // Any length other than exactly 10 or 19 is rejected.
    if (text.size() != 19 || text[10] != ' ' || !AllDigits(text, 11, 2) || text[13] != ':' ||
        !AllDigits(text, 14, 2) || text[16] != ':' || !AllDigits(text, 17, 2)) {
        return false;
    }
    *dateTime = *date + "T" + text.substr(11, 2) + text.substr(14, 2) + text.substr(17, 2);
    return true;
}
