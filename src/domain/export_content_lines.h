#ifndef QUILLMARK_DOMAIN_EXPORT_CONTENT_LINES_H
#define QUILLMARK_DOMAIN_EXPORT_CONTENT_LINES_H

#include <string>

// The content lines vCard (RFC 6350) and iCalendar (RFC 5545) share.

// A TEXT value: "\" ";" "," escaped with a backslash, a line break (CRLF, CR or LF) as "\n";
// other control characters but the tab are not allowed in a value and are dropped.
std::string EscapeContentText(const std::string& text);

// Lines of one vCard or iCalendar object, each folded at 75 octets (never inside a UTF-8
// character) and ended by CRLF.
class ContentLines {
public:
    // name (with its parameters) ":" value; value already escaped as its type requires.
    void Add(const std::string& name, const std::string& value);
    // A TEXT property; nothing when text is empty.
    void AddText(const std::string& name, const std::string& text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// "YYYY-MM-DD hh:mm:ss" (or its date alone) as "YYYYMMDDThhmmss" / "YYYYMMDD"; false for a
// text of another form.
bool BasicDateTime(const std::string& text, std::string* dateTime, std::string* date);

#endif
