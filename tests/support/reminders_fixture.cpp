#include "reminders_fixture.h"

#include <map>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

constexpr char kPrimaryKeySchema[] =
    "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, "
    "Z_MAX INTEGER);";

constexpr char kReminderTableSchema[] =
    "CREATE TABLE ZREMCDBASELIST (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZNAME VARCHAR, ZMARKEDFORDELETION INTEGER);"
    "CREATE TABLE ZREMCDREMINDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZALLDAY INTEGER, ZCOMPLETED INTEGER, ZFLAGGED INTEGER, ZMARKEDFORDELETION INTEGER, "
    "ZPRIORITY INTEGER, ZLIST INTEGER, ZCOMPLETIONDATE TIMESTAMP, ZCREATIONDATE TIMESTAMP, "
    "ZDUEDATE TIMESTAMP, ZLASTMODIFIEDDATE TIMESTAMP, ZTITLE VARCHAR, ZNOTES VARCHAR, "
    "ZTIMEZONE VARCHAR, ZDACALENDARITEMUNIQUEIDENTIFIER VARCHAR);";

constexpr char kObjectTableSchema[] =
    "CREATE TABLE ZREMCDOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZALLDAY INTEGER, ZCOMPLETED INTEGER, ZMARKEDFORDELETION INTEGER, ZLIST INTEGER, "
    "ZCOMPLETIONDATE TIMESTAMP, ZCREATIONDATE TIMESTAMP, ZCREATIONDATE1 TIMESTAMP, "
    "ZDUEDATE TIMESTAMP, ZTITLE VARCHAR, ZTITLE1 VARCHAR, ZNAME VARCHAR, ZNOTES VARCHAR, "
    "ZTIMEZONE VARCHAR);";

constexpr int64_t kFirstListKey = 1000;

std::map<std::string, int64_t> ListKeys(const std::vector<ReminderRow>& rows) {
    std::map<std::string, int64_t> keys;
    for (const ReminderRow& row : rows) {
        if (!row.list.empty()) keys.emplace(row.list, kFirstListKey + keys.size());
    }
    return keys;
}

std::optional<int64_t> ListKeyOf(const std::map<std::string, int64_t>& lists,
                                 const ReminderRow& row) {
    const auto found = lists.find(row.list);
    return found != lists.end() ? std::optional<int64_t>(found->second) : std::nullopt;
}

void WriteReminderTable(SqliteFile& db, const std::vector<ReminderRow>& rows,
                        const std::map<std::string, int64_t>& lists) {
    db.Exec(kReminderTableSchema);
    RowInserter list(db.Handle(),
                     "INSERT INTO ZREMCDBASELIST (Z_PK, Z_ENT, Z_OPT, ZNAME) VALUES (?, 3, 1, ?)");
    for (const auto& [name, key] : lists) list.Int(key).Text(name).Insert();
    RowInserter reminder(db.Handle(),
                         "INSERT INTO ZREMCDREMINDER (Z_ENT, Z_OPT, ZTITLE, ZNOTES, ZDUEDATE, "
                         "ZCOMPLETED, ZCOMPLETIONDATE, ZCREATIONDATE, ZLIST, ZALLDAY, "
                         "ZMARKEDFORDELETION) VALUES (4, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ReminderRow& row : rows) {
        reminder.Text(row.title).Text(row.notes).Real(row.due).Int(row.completed ? 1 : 0);
        reminder.Real(row.completionDate).Real(row.creationDate).Int(ListKeyOf(lists, row));
        reminder.Int(row.allDay ? 1 : 0).Int(row.markedForDeletion ? 1 : 0).Insert();
    }
    db.Exec("INSERT INTO Z_PRIMARYKEY VALUES (3, 'REMCDBaseList', 0, 0), "
            "(4, 'REMCDReminder', 0, 0)");
}

void WriteObjectTable(SqliteFile& db, const std::vector<ReminderRow>& rows,
                      const std::map<std::string, int64_t>& lists, int reminderEntity) {
    db.Exec(kObjectTableSchema);
    const int hashtagEntity = reminderEntity - 1;
    const int listEntity = reminderEntity - 2;
    RowInserter list(db.Handle(),
                     "INSERT INTO ZREMCDOBJECT (Z_PK, Z_ENT, Z_OPT, ZNAME) VALUES (?, ?, 1, ?)");
    for (const auto& [name, key] : lists) list.Int(key).Int(listEntity).Text(name).Insert();
    RowInserter reminder(db.Handle(),
                         "INSERT INTO ZREMCDOBJECT (Z_ENT, Z_OPT, ZTITLE1, ZNOTES, ZDUEDATE, "
                         "ZCOMPLETED, ZCOMPLETIONDATE, ZCREATIONDATE1, ZLIST, ZALLDAY, "
                         "ZMARKEDFORDELETION) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ReminderRow& row : rows) {
        reminder.Int(reminderEntity).Text(row.title).Text(row.notes).Real(row.due);
        reminder.Int(row.completed ? 1 : 0).Real(row.completionDate).Real(row.creationDate);
        reminder.Int(ListKeyOf(lists, row)).Int(row.allDay ? 1 : 0);
        reminder.Int(row.markedForDeletion ? 1 : 0).Insert();
    }
    // A hashtag owns the unnumbered title and creation date: its rows are no reminders.
    RowInserter hashtag(db.Handle(),
                        "INSERT INTO ZREMCDOBJECT (Z_ENT, Z_OPT, ZTITLE, ZCREATIONDATE) "
                        "VALUES (?, 1, 'errands', 1)");
    hashtag.Int(hashtagEntity).Insert();
    RowInserter entity(db.Handle(), "INSERT INTO Z_PRIMARYKEY VALUES (?, ?, 0, 0)");
    entity.Int(listEntity).Text(std::string("REMCDList")).Insert();
    entity.Int(hashtagEntity).Text(std::string("REMCDHashtag")).Insert();
    entity.Int(reminderEntity).Text(std::string("REMCDReminder")).Insert();
}

}  // namespace

void WriteReminderStore(const std::string& path, const std::vector<ReminderRow>& rows,
                        ReminderStoreLayout layout, int reminderEntity) {
    SqliteFile db(path);
    db.Exec(kPrimaryKeySchema);
    db.Exec("BEGIN");
    const auto lists = ListKeys(rows);
    if (layout == ReminderStoreLayout::kReminderTable) {
        WriteReminderTable(db, rows, lists);
    } else {
        WriteObjectTable(db, rows, lists, reminderEntity);
    }
    db.Exec("COMMIT");
}

}  // namespace testsupport
