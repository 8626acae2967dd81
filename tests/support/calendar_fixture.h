#ifndef QUILLMARK_TESTS_SUPPORT_CALENDAR_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_CALENDAR_FIXTURE_H

// The device's calendar database (Library/Calendar/Calendar.sqlitedb) in its two layouts: the
// current CalendarItem table with Location and Calendar, and the older Event table beside
// Calendar.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

enum class CalendarLayout { kCalendarItem, kEvent };

// One event or reminder. Each distinct calendar title gets one Calendar row, in order of first
// appearance; an item without one points at no calendar.
struct CalendarRow {
    std::optional<std::string> calendar;
    std::optional<std::string> title;
    std::optional<std::string> location;
    std::optional<std::string> description;
    std::optional<std::string> url;
    // Seconds since 2001-01-01 UTC, stored as REAL as devices do.
    std::optional<double> startDate;
    std::optional<double> endDate;
    std::optional<std::string> startTimeZone;
    std::optional<int64_t> allDay;
    std::optional<int64_t> status;
};

// Creates the database at path (replacing any file) in one transaction.
void WriteCalendarDb(const std::string& path, const std::vector<CalendarRow>& rows,
                     CalendarLayout layout = CalendarLayout::kCalendarItem);

// The CREATE statements of a layout, for tests that build odd variants by hand.
const char* CalendarSchema(CalendarLayout layout);

}  // namespace testsupport

#endif
