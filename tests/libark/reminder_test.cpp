// Reminders (content type 7) from the Reminders app's stores of iOS 13 on, beside the older
// calendar-based ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "calendar_fixture.h"
#include "reminders_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

const char kHomeDomain[] = "HomeDomain";
const char kGroupDomain[] = "AppDomainGroup-group.com.apple.reminders";
// This is the Stores folder inside HomeDomain. kGroupStores is the same folder relative to the
// app-group domain.
const char kHomeStores[] = "Library/Reminders/Container_v1/Stores/";
const char kGroupStores[] = "Container_v1/Stores/";

std::vector<std::string> Titles(const PlistPtr& array) {
    std::vector<std::string> titles;
    for (uint32_t i = 0; i < ArraySize(array); ++i) {
        titles.push_back(DictString(Item(array, i), "title"));
    }
    return titles;
}

// Fields are given by position: title, notes, due date, completed, completion date, creation date,
// list. ExpectSampleReminders shows where each lands. "gone" is marked for deletion and must be
// skipped. "bare" has no list and no creation date.
std::vector<ReminderRow> SampleReminders() {
    ReminderRow milk{"Buy milk", "2 litres", 700000000, false, std::nullopt, 699990000,
                     "Groceries"};
    ReminderRow call{"Call Ann", std::nullopt, std::nullopt, true, 700000500, 699000000,
                     "Family"};
    call.allDay = true;
    ReminderRow gone{"Deleted one", std::nullopt, std::nullopt, false, std::nullopt, 1, ""};
    gone.markedForDeletion = true;
    ReminderRow bare{"No list", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
                     ""};
    return {milk, call, gone, bare};
}

// What the sample reminders read as: due date in start_date, no made-up date for undated ones.
void ExpectSampleReminders(const PlistPtr& reminders) {
    // "Deleted one" is absent because it is marked for deletion; the others keep their store
    // order.
    ASSERT_EQ((std::vector<std::string>{"Buy milk", "Call Ann", "No list"}), Titles(reminders));
    plist_t milk = Item(reminders, 0);
    EXPECT_EQ((std::vector<std::string>{"title", "type", "location", "description", "url",
                                        "start_date", "end_date", "area", "all_day", "status",
                                        "list", "creation_date", "completion_date"}),
              DictKeys(milk));
    EXPECT_EQ(0, DictUInt(milk, "type"));
    EXPECT_EQ("2 litres", DictString(milk, "description"));
    // The due date goes to start_date: 700000000 reads as 20:26:40 UTC.
    EXPECT_EQ("2023-03-08 20:26:40", DictString(milk, "start_date"));
    EXPECT_EQ("Uncompleted", DictString(milk, "status"));
    EXPECT_EQ("NO", DictString(milk, "all_day"));
    EXPECT_EQ("Groceries", DictString(milk, "list"));
    // 699990000 is 10000 seconds (2:46:40) before the due date, which gives 17:40:00.
    EXPECT_EQ("2023-03-08 17:40:00", DictString(milk, "creation_date"));
    EXPECT_EQ("", DictString(milk, "completion_date"));
    plist_t call = Item(reminders, 1);
    // An undated reminder keeps start_date empty; no other date is put in its place.
    EXPECT_EQ("", DictString(call, "start_date"));
    EXPECT_EQ("Completed", DictString(call, "status"));
    EXPECT_EQ("YES", DictString(call, "all_day"));
    EXPECT_EQ("Family", DictString(call, "list"));
    // 700000500 is 500 seconds after 20:26:40, which gives 20:35:00.
    EXPECT_EQ("2023-03-08 20:35:00", DictString(call, "completion_date"));
    plist_t bare = Item(reminders, 2);
    EXPECT_EQ("", DictString(bare, "list"));
    EXPECT_EQ("", DictString(bare, "creation_date"));
}

// Both store layouts in both places, and a reminder entity numbered otherwise than usual.
TEST(ReminderStoreTest, StoresOfEveryLayoutAndPlace) {
    ScopedTimeZone utc("UTC");
    const struct {
        const char* name;
        const char* domain;
        const char* folder;
        ReminderStoreLayout layout;
        // This is the entity number the object-table store gives reminder rows. It is 0 for
        // layouts with a reminder table of their own. Every case expects the same list, so the
        // reader cannot rely on one fixed number.
        int entity;
    } cases[] = {
        {"iOS 13, entity 23", kHomeDomain, kHomeStores, ReminderStoreLayout::kObjectTable, 23},
        {"iOS 14, entity 24", kHomeDomain, kHomeStores, ReminderStoreLayout::kObjectTable, 24},
        {"iOS 15, entity 28", kHomeDomain, kHomeStores, ReminderStoreLayout::kObjectTable, 28},
        {"entity 29: 28 is the hashtag", kHomeDomain, kHomeStores,
         ReminderStoreLayout::kObjectTable, 29},
        {"iOS 16", kHomeDomain, kHomeStores, ReminderStoreLayout::kReminderTable, 0},
        {"iOS 17 app group", kGroupDomain, kGroupStores, ReminderStoreLayout::kReminderTable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
        const std::string store = root.Path() + "store.sqlite";
        WriteReminderStore(store, SampleReminders(), c.layout, c.entity);
        const std::string folder = c.folder;
        backup.AddFileFrom(c.domain, folder + "Data-6C1D3A2B-0F4E-4F52-9A11-77D1E6A0B123.sqlite",
                           store);
        // Sidecars and the same name elsewhere are no stores.
        backup.AddFile(c.domain, folder + "Data-6C1D3A2B-0F4E-4F52-9A11-77D1E6A0B123.sqlite-wal",
                       "wal");
        // The same store under another Library folder must be ignored; if it were read, every
        // reminder would be listed twice.
        backup.AddFileFrom("HomeDomain", "Library/Other/Container_v1/Stores/Data-x.sqlite", store);
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        ExpectSampleReminders(analyzed.Content(kContentReminders));
        // No calendar database is added, so the calendar content has no items.
        EXPECT_EQ(0u, ArraySize(analyzed.Content(kContentCalendar)));
    }
}

// Calendar reminders and several stores in one backup: all are read, the calendar's first.
TEST(ReminderStoreTest, CalendarRemindersAndSeveralStores) {
    ScopedTimeZone utc("UTC");
    TempDir root;
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    const std::string calendar = root.Path() + "calendar.sqlitedb";
    CalendarRow old;
    old.calendar = "Reminders";
    old.title = "Old reminder";
    old.startDate = 1;
    CalendarRow event;
    event.calendar = "Work";
    event.title = "Meeting";
    event.startDate = 1;
    WriteCalendarDb(calendar, {old, event});
    backup.AddFileFrom(kHomeDomain, "Library/Calendar/Calendar.sqlitedb", calendar);
    const std::string local = root.Path() + "local.sqlite";
    // A row given only a title is enough for the reader to list it.
    WriteReminderStore(local, {{"Local one"}}, ReminderStoreLayout::kReminderTable);
    backup.AddFileFrom(kHomeDomain, std::string(kHomeStores) + "Data-local.sqlite", local);
    const std::string cloud = root.Path() + "cloud.sqlite";
    WriteReminderStore(cloud, {{"Cloud one"}}, ReminderStoreLayout::kObjectTable, 24);
    backup.AddFileFrom(kHomeDomain, std::string(kHomeStores) + "Data-ABC.sqlite", cloud);
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    // The calendar reminder comes first, then one reminder from each store.
    EXPECT_EQ((std::vector<std::string>{"Old reminder", "Local one", "Cloud one"}),
              Titles(analyzed.Content(kContentReminders)));
    EXPECT_EQ((std::vector<std::string>{"Meeting"}), Titles(analyzed.Content(kContentCalendar)));
}

// Stores that are damaged or of another shape give nothing and break nothing.
TEST(ReminderStoreTest, DamagedStores) {
    const struct {
        const char* name;
        // Cases that do not start with CREATE are written as raw bytes, like the "garbage" case.
        std::string sql;  // raw bytes when it does not start with CREATE
    } cases[] = {
        {"garbage", std::string(3000, '\x42')},
        {"other tables", "CREATE TABLE ZOTHER (a);"},
        {"no entity number",
         "CREATE TABLE ZREMCDOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZTITLE1 VARCHAR);"
         "INSERT INTO ZREMCDOBJECT VALUES (1, 28, 'x');"},
        {"bare reminder table",
         "CREATE TABLE ZREMCDREMINDER (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR);"
         "INSERT INTO ZREMCDREMINDER VALUES (1, 'only a title');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
        const std::string relative = std::string(kHomeStores) + "Data-1.sqlite";
        // The first six characters decide whether the case is an SQL script or raw file bytes.
        if (c.sql.compare(0, 6, "CREATE") == 0) {
            const std::string path = root.Path() + "s.sqlite";
            WriteSqlite(path, c.sql);
            backup.AddFileFrom(kHomeDomain, relative, path);
        } else {
            backup.AddFile(kHomeDomain, relative, c.sql);
        }
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        const PlistPtr reminders = analyzed.Content(kContentReminders);
        // Only a reminder table with a title column gives an entry; every other shape must give no
        // titles.
        const bool titled = std::string(c.name) == "bare reminder table";
        EXPECT_EQ(titled ? std::vector<std::string>{"only a title"} : std::vector<std::string>{},
                  Titles(reminders));
    }
}

}  // namespace
