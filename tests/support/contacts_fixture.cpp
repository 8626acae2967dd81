#include "contacts_fixture.h"

#include <unordered_map>
#include <utility>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

// Column names and types as devices write them; only the columns of interest plus a few that
// real rows always carry.
const char* const kSchema =
    "CREATE TABLE ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, Last TEXT, "
    "Middle TEXT, FirstPhonetic TEXT, MiddlePhonetic TEXT, LastPhonetic TEXT, Organization TEXT, "
    "Department TEXT, Note TEXT, Kind INTEGER, Birthday TEXT, JobTitle TEXT, Nickname TEXT, "
    "Prefix TEXT, Suffix TEXT, FirstSort TEXT, LastSort TEXT, CreationDate INTEGER, "
    "ModificationDate INTEGER, CompositeNameFallback TEXT, ExternalIdentifier TEXT, "
    "StoreID INTEGER, DisplayName TEXT, guid TEXT, PersonLink INTEGER DEFAULT -1);"
    "CREATE TABLE ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER, "
    "identifier INTEGER, label INTEGER, value TEXT, guid TEXT);"
    "CREATE TABLE ABMultiValueLabel (value TEXT, UNIQUE(value));"
    "CREATE TABLE ABMultiValueEntry (parent_id INTEGER, key INTEGER, value TEXT, "
    "UNIQUE(parent_id, key));"
    "CREATE TABLE ABMultiValueEntryKey (value TEXT, UNIQUE(value));"
    "CREATE INDEX ABMultiValueRecordIDIndex on ABMultiValue(record_id);";

// Rows of a text lookup table (labels, entry keys), numbered from 1 in order of first use.
class TextTable {
public:
    TextTable(sqlite3* db, const char* sql) : insert_(db, sql) {}
    OptInt Id(const OptText& text) {
        if (!text) return std::nullopt;
        auto [found, added] = ids_.emplace(*text, static_cast<int64_t>(ids_.size() + 1));
        if (added) insert_.Int(found->second).Text(text).Insert();
        return found->second;
    }

private:
    RowInserter insert_;
    std::unordered_map<std::string, int64_t> ids_;
};

void WritePersons(sqlite3* db, const std::vector<AbPersonRow>& persons) {
    RowInserter insert(db,
                       "insert into ABPerson (ROWID,First,Middle,Last,Organization,Department,"
                       "Note,Birthday,JobTitle,Nickname,CreationDate,ModificationDate,PersonLink,"
                       "Kind,StoreID) values (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)");
    for (const AbPersonRow& row : persons) {
        insert.Int(row.rowid)
            .Text(row.first)
            .Text(row.middle)
            .Text(row.last)
            .Text(row.organization)
            .Text(row.department)
            .Text(row.note)
            .Text(row.birthday)
            .Text(row.jobTitle)
            .Text(row.nickname)
            .Int(row.creationDate)
            .Int(row.creationDate)
            .Int(row.personLink)
            .Insert();
    }
}

void WriteMultiValues(sqlite3* db, const AddressBookRows& rows) {
    TextTable labels(db, "insert into ABMultiValueLabel (rowid,value) values (?,?)");
    RowInserter value(db,
                      "insert into ABMultiValue (UID,record_id,property,identifier,label,value) "
                      "values (?,?,?,?,?,?)");
    int64_t identifier = 0;
    for (const AbMultiValueRow& row : rows.multiValues) {
        value.Int(row.uid)
            .Int(row.recordId)
            .Int(row.property)
            .Int(identifier++)
            .Int(labels.Id(row.label))
            .Text(row.value)
            .Insert();
    }
    TextTable keys(db, "insert into ABMultiValueEntryKey (rowid,value) values (?,?)");
    RowInserter entry(db, "insert into ABMultiValueEntry (parent_id,key,value) values (?,?,?)");
    for (const AbMultiValueEntryRow& row : rows.entries) {
        entry.Int(row.parentUid).Int(keys.Id(row.key)).Text(row.value).Insert();
    }
}

}  // namespace

std::string StandardLabel(const std::string& name) { return "_$!<" + name + ">!$_"; }

AbPersonRow PersonRow(int64_t rowid, OptText first, OptText last, OptText organization) {
    AbPersonRow row;
    row.rowid = rowid;
    row.first = std::move(first);
    row.last = std::move(last);
    row.organization = std::move(organization);
    return row;
}

const char* AddressBookSchema() { return kSchema; }

void WriteAddressBook(const std::string& path, const AddressBookRows& rows) {
    SqliteFile file(path);
    file.Exec("BEGIN");
    file.Exec(kSchema);
    WritePersons(file.Handle(), rows.persons);
    WriteMultiValues(file.Handle(), rows);
    file.Exec("COMMIT");
}

}  // namespace testsupport
