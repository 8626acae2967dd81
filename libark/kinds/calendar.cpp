#include "calendar.h"

#include <cstring>
#include <memory>
#include <vector>

#include "date_text.h"
#include "kind_support.h"
#include "parallel_build.h"
#include "reminder_store.h"

namespace {

const char* const kStatementA =
    "select c.title,ci.summary as title,l.title as location,ci.description,ci.url,"
    "ci.start_date,ci.end_date,ci.start_tz,ci.all_day,ci.status from CalendarItem ci "
    "left join Location l  on ci.location_id = l.ROWID left join Calendar c on c.ROWID = "
    "ci.calendar_id";
// Older devices kept events in Event.
const char* const kStatementB =
    "select c.title as type, e.summary as title,e.location,e.description,e.url,e.start_date,"
    "e.end_date,e.start_tz,e.all_day,e.status from Calendar c, Event e where c.rowid = "
    "e.calendar_id";

constexpr size_t kItemsPerChunk = 256;

// Items of these calendars are reminders; compared exactly, case-sensitively.
const char* const kReminderCalendars[] = {"Birthdays", "Facebook Birthdays",
                                          "DEFAULT_TASK_CALENDAR_NAME", "Reminders"};

enum Column {
    kCalendarTitle,
    kTitle,
    kLocation,
    kDescription,
    kUrl,
    kStart,
    kEnd,
    kTimeZone,
    kAllDay,
    kStatus,
    kColumnCount
};

int32_t ItemType(const char* calendarTitle) {
    if (calendarTitle == nullptr || *calendarTitle == '\0') return 1;
    for (const char* reminders : kReminderCalendars) {
        if (std::strcmp(calendarTitle, reminders) == 0) return 0;
    }
    return 1;
}

// Set unless missing, empty or "0". An integer, as devices store these, is compared as a number
// rather than formatted as text first; other types keep their text's meaning ("0.0" is set).
bool IsSet(const SqliteRow& row, int column) {
    if (row.IsInteger(column)) return row.Int64(column) != 0;
    const char* text = row.Text(column);
    return text != nullptr && *text != '\0' && std::strcmp(text, "0") != 0;
}

// As DateColumn with MissingDate::kNow, the text left to be made when the item is shown.
ItemDate DateOrNow(const SqliteRow& row, int column) {
    if (row.IsNull(column)) return ItemDate::Fixed(TakeText(GetCurrentDate()));
    return ItemDate::At(ColumnInt32(row, column));
}

}  // namespace

std::string ItemDate::Text() const { return counted ? DateText2001(seconds) : text; }

plist_t Calendar::FindContent(void* device, int selector) {
    if (items_.empty()) {
        const auto* backup = static_cast<const BackupDevice*>(device);
        // The Reminders app's stores are read beside the calendar database; their items follow
        // the calendar's.
        std::vector<std::unique_ptr<CalendarItem>> reminders;
        RunBeside(
            [backup, &reminders] {
                AddReminderStores(backup, [&reminders](std::unique_ptr<CalendarItem> item) {
                    reminders.push_back(std::move(item));
                });
            },
            [this, backup] {
                for (const std::string& path : KeyFilePaths(backup, DeviceFile::kCalendar)) {
                    AddCalendarList(path);
                }
            });
        for (auto& item : reminders) items_.push_back(std::move(item));
    }
    return ConvertToPlist(selector);
}

void Calendar::AddCalendarList(const std::string& path) {
    QueryDatabase(path, {kStatementA, kStatementB},
                  [this](const SqliteRow& row) { return CalendarItemCallback(row); });
}

bool Calendar::CalendarItemCallback(const SqliteRow& row) {
    if (row.ColumnCount() < kColumnCount) return true;
    auto item = std::make_unique<CalendarItem>();
    item->type = ItemType(row.Text(kCalendarTitle));
    item->title = ColumnText(row, kTitle);
    item->location = ColumnText(row, kLocation);
    item->description = ColumnText(row, kDescription);
    item->url = ColumnText(row, kUrl);
    // A missing date shows the time of reading.
    item->startDate = DateOrNow(row, kStart);
    item->endDate = DateOrNow(row, kEnd);
    item->area = ColumnText(row, kTimeZone);
    item->allDay = IsSet(row, kAllDay) ? "YES" : "NO";
    item->status = IsSet(row, kStatus) ? "Completed" : "Uncompleted";
    items_.push_back(std::move(item));
    return true;
}

plist_t Calendar::ConvertToPlist(int selector) const {
    if (items_.empty()) return nullptr;
    plist_t array = plist_new_array();
    AppendInParallel(array, items_.size(), kItemsPerChunk, [this, selector](size_t i) -> plist_t {
        const CalendarItem* item = items_[i].get();
        if (!VoCheckAlive(item) || item->type != selector) return nullptr;
        return PlistDictBuilder()
            .String("title", item->title)
            .UInt("type", static_cast<uint64_t>(item->type))
            .String("location", item->location)
            .String("description", item->description)
            .String("url", item->url)
            .String("start_date", item->startDate.Text())
            .String("end_date", item->endDate.Text())
            .String("area", item->area)
            .String("all_day", item->allDay)
            .String("status", item->status)
            .String("list", item->list)
            .String("creation_date", item->creationDate.Text())
            .String("completion_date", item->completionDate.Text())
            .Take();
    });
    return array;
}
