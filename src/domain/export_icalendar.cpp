// Events and reminders as iCalendar (RFC 5545).
#include "domain/export_icalendar.h"

#include <cstdint>
#include <cstdio>

#include "domain/domain_export_file.h"
#include "domain/export_content_lines.h"
#include "domain/export_report.h"
#include "domain/export_source.h"

namespace {

// The same item exported again gets the same UID, so that a calendar program updates it
// instead of adding a copy. FNV-1a: a name, not a secret.
std::string UidOf(const Calendar& item, bool reminder) {
    const std::string key = std::string(reminder ? "todo" : "event") + '\x1f' +
                            Utf8Cell(item.title) + '\x1f' + Utf8Cell(item.start_date) + '\x1f' +
                            Utf8Cell(item.end_date) + '\x1f' + Utf8Cell(item.location);
    uint64_t hash = 1469598103934665603ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx@quillmark", static_cast<unsigned long long>(hash));
    return text;
}

// A date value: a whole day for all-day items, else a floating local time; empty for a date
// of another form.
std::string DateValue(const wxString& text, bool allDay) {
    std::string dateTime;
    std::string date;
    if (!BasicDateTime(Utf8Cell(text), &dateTime, &date)) return "";
    return allDay ? date : dateTime;
}

}  // namespace

std::string ICalendarComponentOf(const Calendar& item, bool reminder, const std::string& stamp) {
    const char* component = reminder ? "VTODO" : "VEVENT";
    const bool allDay = item.all_day == "YES";
    ContentLines lines;
    lines.Add("BEGIN", component);
    lines.Add("UID", UidOf(item, reminder));
    lines.Add("DTSTAMP", stamp);
    const char* dateType = allDay ? ";VALUE=DATE" : "";
    const std::string start = DateValue(item.start_date, allDay);
    if (!start.empty()) lines.Add(std::string("DTSTART") + dateType, start);
    // DTEND must come after DTSTART; a device may hold an event that ends as it starts (an
    // all-day event of one day, for one), which then has no end.
    const std::string end = reminder ? "" : DateValue(item.end_date, allDay);
    if (!start.empty() && end > start) lines.Add(std::string("DTEND") + dateType, end);
    lines.AddText("SUMMARY", Utf8Cell(item.title));
    lines.AddText("LOCATION", Utf8Cell(item.location));
    lines.AddText("DESCRIPTION", Utf8Cell(item.description));
    const std::string url = Utf8Cell(item.url);
    if (IsLinkableUrl(url)) lines.Add("URL", url);
    if (reminder) lines.Add("STATUS", item.status == "Completed" ? "COMPLETED" : "NEEDS-ACTION");
    lines.Add("END", component);
    return lines.Text();
}

int ExportICalendar(const ExportObj* obj, const ReportName& name) {
    if (obj->rows.empty()) return 0;
    const bool reminders = obj->kind == TreeCtrlIcon_Reminders;
    const std::string stamp = TimeNow("%Y%m%dT%H%M%SZ", true);
    ContentLines head;
    head.Add("BEGIN", "VCALENDAR");
    head.Add("VERSION", "2.0");
    head.Add("PRODID", "-//Quillmark//Quillmark export//EN");
    head.Add("CALSCALE", "GREGORIAN");
    std::string text = head.Text();
    const int visited = ForEachSelected<Calendar>(*obj, [&](const Calendar& item, int) {
        text += ICalendarComponentOf(item, reminders, stamp);
    });
    text += "END:VCALENDAR\r\n";
    return NotWritten(*obj, visited, visited >= 0 && WriteWholeFile(ReportPath(*obj, name), text));
}
