#ifndef QUILLMARK_TESTS_SUPPORT_REMINDERS_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_REMINDERS_FIXTURE_H

// The Reminders app's Core Data stores "Container_v1/Stores/Data-<UUID>.sqlite" (iOS 13 on).

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ReminderRow {
    std::optional<std::string> title{};
    std::optional<std::string> notes{};
    std::optional<double> due{};  // seconds since 2001-01-01 UTC; dates are REAL as on devices
    bool completed = false;
    std::optional<double> completionDate{};
    std::optional<double> creationDate{};
    std::string list{};  // each distinct name becomes one list row
    bool allDay = false;
    bool markedForDeletion = false;
};

// iOS 16 on: ZREMCDREMINDER and ZREMCDBASELIST. iOS 13 to 15: every entity in ZREMCDOBJECT, a
// reminder's title and creation date in the numbered columns ZTITLE1 and ZCREATIONDATE1 (a
// hashtag entity with a lower number defines the unnumbered ones and has rows of its own).
enum class ReminderStoreLayout { kReminderTable, kObjectTable };

// reminderEntity is the reminder entity's number in Z_PRIMARYKEY (object layout); the hashtag
// entity takes the number before it, the list entity the one before that.
void WriteReminderStore(const std::string& path, const std::vector<ReminderRow>& rows,
                        ReminderStoreLayout layout, int reminderEntity = 28);

}  // namespace testsupport

#endif
