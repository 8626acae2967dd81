#ifndef QUILLMARK_DOMAIN_EXPORT_SOURCE_H
#define QUILLMARK_DOMAIN_EXPORT_SOURCE_H

#include <string>
#include <vector>

struct ExportObj;

// One fact about where an export came from, for a report's header and a document's "source".
struct SourceFact {
    const char* key;    // JSON key
    const char* label;  // English label, translated in reports
    std::string value;  // UTF-8; empty when the backup does not say
};

// Device name, model, iOS version, serial number, backup date and export time, in that order.
// Times are local, "YYYY-MM-DD hh:mm:ss" as the backup list shows them.
std::vector<SourceFact> SourceFacts(const ExportObj& obj);

// Now, local time, "YYYY-MM-DD hh:mm:ss".
std::string LocalTimeNow();
// Now through strftime's format, in UTC or local time.
std::string TimeNow(const char* format, bool utc);

#endif
