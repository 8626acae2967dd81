#include "calendar_fixture.h"

#include <map>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

const char* const kCalendarItemSchema =
    "CREATE TABLE Store (ROWID INTEGER PRIMARY KEY, name TEXT, type INTEGER);"
    "CREATE TABLE Calendar (ROWID INTEGER PRIMARY KEY, store_id INTEGER, title TEXT, color TEXT,"
    " type TEXT, external_id TEXT);"
    "CREATE TABLE Location (ROWID INTEGER PRIMARY KEY, title TEXT, address TEXT,"
    " latitude INTEGER, longitude INTEGER, item_owner_id INTEGER);"
    "CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY, summary TEXT, description TEXT,"
    " start_date REAL, start_tz TEXT, end_date REAL, end_tz TEXT, all_day INTEGER,"
    " calendar_id INTEGER, location_id INTEGER, organizer_id INTEGER, status INTEGER,"
    " availability INTEGER, url TEXT, creation_date REAL, last_modified REAL,"
    " entity_type INTEGER);";

const char* const kEventSchema =
    "CREATE TABLE Calendar (ROWID INTEGER PRIMARY KEY, title TEXT, flags INTEGER, color TEXT,"
    " type INTEGER);"
    "CREATE TABLE Event (ROWID INTEGER PRIMARY KEY, summary TEXT, location TEXT,"
    " description TEXT, start_date INTEGER, start_tz TEXT, end_date INTEGER, all_day INTEGER,"
    " calendar_id INTEGER, orig_event_id INTEGER, status INTEGER, url TEXT,"
    " last_modified INTEGER);";

// Row ids of the calendars, one per distinct title; 0 (no calendar) for an absent title.
std::vector<int64_t> WriteCalendars(SqliteFile& db, const std::vector<CalendarRow>& rows,
                                    CalendarLayout layout) {
    RowInserter insert(db.Handle(), layout == CalendarLayout::kCalendarItem
                                        ? "INSERT INTO Calendar (ROWID, store_id, title) "
                                          "VALUES (?, 1, ?)"
                                        : "INSERT INTO Calendar (ROWID, title) VALUES (?, ?)");
    std::map<std::string, int64_t> ids;
    std::vector<int64_t> calendarOf;
    for (const CalendarRow& row : rows) {
        if (!row.calendar) {
            calendarOf.push_back(0);
            continue;
        }
        auto [found, added] = ids.emplace(*row.calendar, static_cast<int64_t>(ids.size()) + 1);
        if (added) insert.Int(found->second).Text(found->first).Insert();
        calendarOf.push_back(found->second);
    }
    return calendarOf;
}

void WriteCalendarItems(SqliteFile& db, const std::vector<CalendarRow>& rows,
                        const std::vector<int64_t>& calendarOf) {
    RowInserter location(db.Handle(), "INSERT INTO Location (ROWID, title) VALUES (?, ?)");
    RowInserter item(db.Handle(),
                     "INSERT INTO CalendarItem (summary, description, start_date, start_tz,"
                     " end_date, all_day, calendar_id, location_id, status, url, entity_type)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2)");
    for (size_t i = 0; i < rows.size(); ++i) {
        const CalendarRow& row = rows[i];
        std::optional<int64_t> locationId;
        if (row.location) {
            locationId = static_cast<int64_t>(i) + 1;
            location.Int(locationId).Text(row.location).Insert();
        }
        item.Text(row.title).Text(row.description).Real(row.startDate).Text(row.startTimeZone);
        item.Real(row.endDate).Int(row.allDay).Int(calendarOf[i]).Int(locationId);
        item.Int(row.status).Text(row.url).Insert();
    }
}

void WriteEvents(SqliteFile& db, const std::vector<CalendarRow>& rows,
                 const std::vector<int64_t>& calendarOf) {
    RowInserter event(db.Handle(),
                      "INSERT INTO Event (summary, location, description, start_date, start_tz,"
                      " end_date, all_day, calendar_id, status, url) VALUES (?, ?, ?, ?, ?, ?, ?,"
                      " ?, ?, ?)");
    for (size_t i = 0; i < rows.size(); ++i) {
        const CalendarRow& row = rows[i];
        event.Text(row.title).Text(row.location).Text(row.description).Real(row.startDate);
        event.Text(row.startTimeZone).Real(row.endDate).Int(row.allDay).Int(calendarOf[i]);
        event.Int(row.status).Text(row.url).Insert();
    }
}

}  // namespace

const char* CalendarSchema(CalendarLayout layout) {
    return layout == CalendarLayout::kCalendarItem ? kCalendarItemSchema : kEventSchema;
}

void WriteCalendarDb(const std::string& path, const std::vector<CalendarRow>& rows,
                     CalendarLayout layout) {
    SqliteFile db(path);
    db.Exec(CalendarSchema(layout));
    db.Exec("BEGIN");
    const std::vector<int64_t> calendarOf = WriteCalendars(db, rows, layout);
    if (layout == CalendarLayout::kCalendarItem) {
        WriteCalendarItems(db, rows, calendarOf);
    } else {
        WriteEvents(db, rows, calendarOf);
    }
    db.Exec("COMMIT");
}

}  // namespace testsupport
