#ifndef LIBARK_KINDS_CALENDAR_H
#define LIBARK_KINDS_CALENDAR_H

#include <memory>
#include <string>
#include <vector>

#include "kind.h"
#include "sqlite_db.h"

// One event or reminder of the device's calendar database.
class CalendarItem : public VoBase {
public:
    std::string title;
    int32_t type = 1;  // 0: reminder or birthday calendar, 1: ordinary calendar
    std::string location;
    std::string description;
    std::string url;
    std::string startDate;
    std::string endDate;
    std::string area;
    std::string allDay;
    std::string status;
    // Reminders of the Reminders app's own stores say more; "" elsewhere.
    std::string list;
    std::string creationDate;
    std::string completionDate;
};

// Calendar (selector 1) and reminders (selector 0), read once for both: the calendar database
// and, from iOS 13, the Reminders app's stores.
class Calendar : public Kind {
public:
    Calendar() = default;
    ~Calendar() override = default;
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override { items_.clear(); }

    void AddCalendarList(const std::string& path);
    // Null when no item is held; otherwise the items whose type equals selector.
    plist_t ConvertToPlist(int selector) const;

private:
    bool CalendarItemCallback(const SqliteRow& row);

    std::vector<std::unique_ptr<CalendarItem>> items_;
};

#endif
