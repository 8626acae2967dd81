#include "format_checks.h"

#include <cctype>

namespace formatcheck {

namespace {

bool ValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3
                                         : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

bool Fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

}  // namespace

bool ParseCsv(const std::string& text, CsvRows* rows, std::string* error) {
    rows->clear();
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return Fail(error, "no byte order mark");
    size_t i = 3;
    while (i < text.size()) {
        std::vector<std::string> record;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size()) return Fail(error, "quoted field not closed");
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                    if (text[i] == '"' || text[i] == '\n') {
                        return Fail(error, "quote or line feed in a plain field at " +
                                               std::to_string(i));
                    }
                    field += text[i++];
                }
            }
            record.push_back(field);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (text.compare(i, 2, "\r\n") != 0) {
                return Fail(error, "record not ended by CRLF at " + std::to_string(i));
            }
            i += 2;
            break;
        }
        if (!rows->empty() && record.size() != rows->front().size()) {
            return Fail(error, "record " + std::to_string(rows->size()) + " has " +
                                   std::to_string(record.size()) + " fields");
        }
        rows->push_back(record);
    }
    if (!ValidUtf8(text)) return Fail(error, "not UTF-8");
    return true;
}

bool ParseContentLines(const std::string& text, std::vector<ContentLine>* lines,
                       std::string* error) {
    lines->clear();
    std::vector<std::string> logical;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) return Fail(error, "last line not ended by CRLF");
        const std::string physical = text.substr(at, end - at);
        at = end + 2;
        if (physical.find_first_of("\r\n") != std::string::npos) {
            return Fail(error, "bare CR or LF in: " + physical);
        }
        if (physical.size() > 75) return Fail(error, "line over 75 octets: " + physical);
        if (!ValidUtf8(physical)) return Fail(error, "a line is not UTF-8 by itself: " + physical);
        if (!physical.empty() && physical[0] == ' ') {
            if (logical.empty()) return Fail(error, "continuation before any line");
            logical.back() += physical.substr(1);
        } else {
            if (physical.empty()) return Fail(error, "empty line");
            logical.push_back(physical);
        }
    }
    for (const std::string& line : logical) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return Fail(error, "no colon: " + line);
        ContentLine parsed;
        std::string head = line.substr(0, colon);
        parsed.value = line.substr(colon + 1);
        const size_t semicolon = head.find(';');
        if (semicolon != std::string::npos) {
            parsed.params = head.substr(semicolon + 1);
            head.resize(semicolon);
        }
        const size_t dot = head.find('.');
        if (dot != std::string::npos) {
            parsed.group = head.substr(0, dot);
            head = head.substr(dot + 1);
        }
        if (head.empty()) return Fail(error, "no name: " + line);
        for (const char c : head + parsed.group) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
                return Fail(error, "bad name: " + line);
            }
        }
        for (const char c : parsed.value) {
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) {
                return Fail(error, "control character in: " + line);
            }
        }
        parsed.name = head;
        lines->push_back(parsed);
    }
    return true;
}

bool UnescapeText(const std::string& value, std::string* text) {
    text->clear();
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ',' || c == ';') return false;
        if (c != '\\') {
            *text += c;
            continue;
        }
        if (++i >= value.size()) return false;
        switch (value[i]) {
            case '\\':
            case ';':
            case ',':
                *text += value[i];
                break;
            case 'n':
            case 'N':
                *text += '\n';
                break;
            default:
                return false;
        }
    }
    return true;
}

std::string ContentObject::Text(const std::string& name) const {
    for (const ContentLine& line : lines) {
        std::string text;
        if (line.name == name && UnescapeText(line.value, &text)) return text;
    }
    return "";
}

ContentLine ContentObject::Line(const std::string& name) const {
    for (const ContentLine& line : lines) {
        if (line.name == name) return line;
    }
    return ContentLine();
}

size_t ContentObject::Count(const std::string& name) const {
    size_t count = 0;
    for (const ContentLine& line : lines) count += line.name == name ? 1 : 0;
    return count;
}

bool SplitObjects(const std::vector<ContentLine>& lines, const std::string& component,
                  std::vector<ContentObject>* objects, std::string* error) {
    std::vector<std::string> open;
    for (const ContentLine& line : lines) {
        if (line.name == "BEGIN") {
            open.push_back(line.value);
            if (line.value == component && open.size() <= 2) objects->emplace_back();
            continue;
        }
        if (line.name == "END") {
            if (open.empty() || open.back() != line.value) {
                return Fail(error, "END:" + line.value + " does not close what is open");
            }
            open.pop_back();
            continue;
        }
        if (open.empty()) return Fail(error, line.name + " outside any object");
        if (open.back() == component && !objects->empty()) objects->back().lines.push_back(line);
    }
    if (!open.empty()) return Fail(error, "BEGIN:" + open.back() + " not closed");
    return true;
}

}  // namespace formatcheck
