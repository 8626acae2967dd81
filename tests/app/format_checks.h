#ifndef QUILLMARK_TESTS_APP_FORMAT_CHECKS_H
#define QUILLMARK_TESTS_APP_FORMAT_CHECKS_H

#include <string>
#include <vector>

// Strict readers of the files the exporters write: each fails with a reason on anything the
// format's specification does not allow.
namespace formatcheck {

using CsvRows = std::vector<std::vector<std::string>>;

// RFC 4180 with a UTF-8 byte order mark first: CRLF after every record, a field either plain
// (no comma, quote, CR or LF) or quoted with its quotes doubled; every record as wide as the
// first.
bool ParseCsv(const std::string& text, CsvRows* rows, std::string* error);

struct ContentLine {
    std::string group;   // "item1" of "item1.TEL", or empty
    std::string name;    // upper case as written
    std::string params;  // what stands between the name and ":", without the first ";"
    std::string value;   // as written, escapes kept
};

// vCard and iCalendar lines: CRLF after every physical line, none longer than 75 octets, each
// valid UTF-8 by itself (no character split by folding), continuations starting with one space;
// names of letters, digits and "-"; no control character but tab in a value.
bool ParseContentLines(const std::string& text, std::vector<ContentLine>* lines,
                       std::string* error);

// A TEXT value unescaped; false for a backslash before anything but "\\", ";", ",", "n", "N",
// or a bare "," or ";" (they must be escaped in a single text).
bool UnescapeText(const std::string& value, std::string* text);

// The properties of one object between BEGIN:name and END:name.
struct ContentObject {
    std::vector<ContentLine> lines;
    // The first value of name, unescaped as TEXT; empty when absent.
    std::string Text(const std::string& name) const;
    // The first line named name; an empty line when absent.
    ContentLine Line(const std::string& name) const;
    size_t Count(const std::string& name) const;
};

// Every top-level object named component (nested ones stay inside their parent), checking
// that BEGIN and END pair up.
bool SplitObjects(const std::vector<ContentLine>& lines, const std::string& component,
                  std::vector<ContentObject>* objects, std::string* error);

}  // namespace formatcheck

#endif
