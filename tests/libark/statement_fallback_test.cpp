// Older statements: a kind whose newest statement fails before its first row reads the database
// with the next, older one; a statement that fails after delivering rows keeps them and ends the
// reading, so no row is read twice and no older layout is mixed in.
//
// A row fails on purpose through a generated column that calls poisoned(flag, value): the
// function raises an error for the row whose flag is set, once the fixture is written. Each layout
// keeps the column that only the newer statement reads poisoned, and an index in the statement's
// order, so rows come one at a time and the error arrives at exactly that row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "notes_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

bool g_armed = false;

void Poisoned(sqlite3_context* context, int count, sqlite3_value** values) {
    if (g_armed && count == 2 && sqlite3_value_int(values[0]) != 0) {
        sqlite3_result_error(context, "poisoned row", -1);
        return;
    }
    sqlite3_result_value(context, values[count - 1]);
}

int RegisterPoisoned(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "poisoned", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   Poisoned, nullptr, nullptr);
}

// Every connection of the test binary, the library's included, knows the function.
void RegisterPoisonedEverywhere() {
    static const bool registered = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(RegisterPoisoned));
        return true;
    }();
    (void)registered;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string StringOf(plist_t dict, const char* key) { return DictString(dict, key); }

// One text per record: the fields that tell the newer statement's rows from the older one's.
using Summarize = std::vector<std::string> (*)(const PlistPtr& content);

std::vector<std::string> MessageTexts(const PlistPtr& chats) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < ArraySize(chats); ++i) {
        plist_t messages = plist_dict_get_item(Item(chats, i), "message");
        for (uint32_t m = 0; messages != nullptr && m < plist_array_get_size(messages); ++m) {
            plist_t message = plist_array_get_item(messages, m);
            texts.push_back(StringOf(message, "text") + "/" + StringOf(message, "country"));
        }
    }
    return texts;
}

std::vector<std::string> CallTexts(const PlistPtr& calls) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < ArraySize(calls); ++i) {
        texts.push_back(StringOf(Item(calls, i), "address") + "/" +
                        StringOf(Item(calls, i), "location"));
    }
    return texts;
}

std::vector<std::string> NoteTexts(const PlistPtr& notes) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < ArraySize(notes); ++i) {
        texts.push_back(StringOf(Item(notes, i), "title") + "/" +
                        StringOf(Item(notes, i), "create_date"));
    }
    return texts;
}

std::vector<std::string> Titles(const PlistPtr& items) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < ArraySize(items); ++i)
        texts.push_back(StringOf(Item(items, i), "title"));
    return texts;
}

std::vector<std::string> QueryPaths(const PlistPtr& items) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < ArraySize(items); ++i) {
        texts.push_back(StringOf(Item(items, i), "query_path"));
    }
    return texts;
}

struct FallbackCase {
    const char* name;
    iDeviceContentType type;
    const char* relativePath;
    // {P1} and {P2} become the poison flags of the first and second row in reading order.
    std::string script;
    // Backed-up files the records point to, in HomeDomain.
    std::vector<const char*> files;
    Summarize summarize;
    std::vector<std::string> firstRowFails;   // read by the older statement
    std::vector<std::string> secondRowFails;  // the newer statement's first row only
    // Manifest.mbdb backups read this database with one statement only.
    bool manifestDbOnly = false;
};

const char kMessagesScript[] = R"(
    create table chat (rowid integer primary key, chat_identifier text);
    create table handle (rowid integer primary key, id text, country text);
    create table message (rowid integer primary key, handle_id integer, poison integer,
        plain_country text, country text as (poisoned(poison, plain_country)),
        service text, text text, date integer, is_from_me integer);
    create index message_date on message(date);
    insert into chat values (1, '+100');
    insert into handle values (1, '+100', 'hc');
    insert into message values (1, 1, {P1}, 'mc', 'SMS', 'one', 10, 0);
    insert into message values (2, 1, {P2}, 'mc', 'SMS', 'two', 20, 0);
)";

// Both current statements read service; the older layout reads madrid_service instead.
const char kMadridScript[] = R"(
    create table chat (rowid integer primary key, chat_identifier text);
    create table handle (rowid integer primary key, id text, country text);
    create table madrid_chat (rowid integer primary key, chat_identifier text);
    create table message (rowid integer primary key, handle_id integer, poison integer,
        plain_service text, service text as (poisoned(poison, plain_service)),
        country text, text text, date integer, is_from_me integer,
        madrid_service text, madrid_handle text, madrid_flags integer);
    create index message_date on message(date);
    insert into chat values (1, '+100');
    insert into handle values (1, '+100', 'hc');
    insert into madrid_chat values (1, '+100');
    insert into message values (1, 1, {P1}, 'SMS', 'mc', 'one', 10, 0, 'madrid', '+100', 12289);
    insert into message values (2, 1, {P2}, 'SMS', 'mc', 'two', 20, 0, 'madrid', '+100', 12289);
)";

// Sorted newest first.
const char kCallsScript[] = R"(
    create table zcallrecord (zname text, zaddress text, zdate real, zoriginated integer,
        zduration real, ziso_country_code text, poison integer, plain_provider text,
        zservice_provider text as (poisoned(poison, plain_provider)), zlocation text);
    create index call_date on zcallrecord(zdate);
    insert into zcallrecord values ('', '+1', 20, 1, 5, 'us', {P1}, 'p', 'Paris');
    insert into zcallrecord values ('', '+2', 10, 1, 5, 'us', {P2}, 'p', 'Rome');
)";

const char kNotesScript[] = R"(
    create table ZICNOTEDATA (Z_PK integer primary key, ZDATA blob);
    create table ZICCLOUDSYNCINGOBJECT (Z_PK integer primary key, poison integer,
        plain_created real, ZCREATIONDATE real as (poisoned(poison, plain_created)),
        ZCREATIONDATE3 real, ZMODIFICATIONDATE1 real, ZTITLE1 text, ZNOTEDATA integer);
    create index note_modified on ZICCLOUDSYNCINGOBJECT(ZMODIFICATIONDATE1);
    insert into ZICNOTEDATA values (1, X'{BODY}');
    insert into ZICCLOUDSYNCINGOBJECT values (1, {P1}, 0, 86400, 200, 'newer', 1);
    insert into ZICCLOUDSYNCINGOBJECT values (2, {P2}, 0, 86400, 100, 'older', 1);
)";

const char kCalendarScript[] = R"(
    create table Calendar (ROWID integer primary key, title text);
    create table Location (ROWID integer primary key, title text);
    create table CalendarItem (ROWID integer primary key, poison integer, plain_summary text,
        summary text as (poisoned(poison, plain_summary)), location_id integer,
        description text, url text, start_date real, end_date real, start_tz text,
        all_day integer, status integer, calendar_id integer);
    create table Event (ROWID integer primary key, summary text, location text,
        description text, url text, start_date real, end_date real, start_tz text,
        all_day integer, status integer, calendar_id integer);
    insert into Calendar values (1, 'Home');
    insert into CalendarItem values (1, {P1}, 'item one', null, '', '', 0, 0, '', 0, 0, 1);
    insert into CalendarItem values (2, {P2}, 'item two', null, '', '', 0, 0, '', 0, 0, 1);
    insert into Event values (1, 'event', '', '', '', 0, 0, '', 0, 0, 1);
)";

const char kAttachmentsScript[] = R"(
    create table attachment (ROWID integer primary key, poison integer, plain_name text,
        filename text as (poisoned(poison, plain_name)), mime_type text);
    create table madrid_attachment (ROWID integer primary key, filename text, mime_type text);
    insert into attachment values (1, {P1}, '~/Library/SMS/Attachments/one.jpg', 'image/jpeg');
    insert into attachment values (2, {P2}, '~/Library/SMS/Attachments/two.jpg', 'image/jpeg');
    insert into madrid_attachment values (1, '/var/mobile/Library/SMS/Attachments/old.jpg',
        'image/jpeg');
)";

// Three layouts: ZGENERICASSET, then Photo, then (from iOS 14) ZASSET.
const char kPhotosScript[] = R"(
    create table ZGENERICASSET (Z_PK integer primary key, poison integer, plain_name text,
        ZFILENAME text as (poisoned(poison, plain_name)), ZDIRECTORY text);
    create table ZASSET (Z_PK integer primary key, ZFILENAME text, ZDIRECTORY text);
    insert into ZGENERICASSET values (1, {P1}, 'one.jpg', 'PhotoData/Sync/100SYNCD');
    insert into ZGENERICASSET values (2, {P2}, 'two.jpg', 'PhotoData/Sync/100SYNCD');
    insert into ZASSET values (1, 'new.jpg', 'PhotoData/Sync/100SYNCD');
)";

std::vector<FallbackCase> Cases() {
    return {
        {"MessagesWithHandleCountry",
         kContentMessages,
         "Library/SMS/sms.db",
         kMessagesScript,
         {},
         MessageTexts,
         {"one/hc", "two/hc"},
         {"one/mc"}},
        {"MessagesOfTheOlderLayout",
         kContentMessages,
         "Library/SMS/sms.db",
         kMadridScript,
         {},
         MessageTexts,
         {"one/mc", "two/mc"},
         {"one/mc"}},
        {"CallsWithoutProviderAndLocation",
         kContentCallHistory,
         "Library/CallHistoryDB/CallHistory.storedata",
         kCallsScript,
         {},
         CallTexts,
         {"+1/", "+2/"},
         {"+1/Paris"},
         true},
        {"NotesWithTheOtherCreationDate",
         kContentNotes,
         "NoteStore.sqlite",
         kNotesScript,
         {},
         NoteTexts,
         {"newer/2001-01-02 00:00:00", "older/2001-01-02 00:00:00"},
         {"newer/2001-01-01 00:00:00"}},
        {"CalendarEventsOfOlderDevices",
         kContentCalendar,
         "Library/Calendar/Calendar.sqlitedb",
         kCalendarScript,
         {},
         Titles,
         {"event"},
         {"item one"}},
        {"AttachmentsOfTheOlderLayout",
         kContentMessageAttachments,
         "Library/SMS/sms.db",
         kAttachmentsScript,
         {"Library/SMS/Attachments/one.jpg", "Library/SMS/Attachments/two.jpg",
          "Library/SMS/Attachments/old.jpg"},
         QueryPaths,
         {"Library/SMS/Attachments/old.jpg"},
         {"Library/SMS/Attachments/one.jpg"}},
        {"PhotosOfTheNewestLayout",
         kContentPhotos,
         "Media/PhotoData/Photos.sqlite",
         kPhotosScript,
         {"Media/PhotoData/Sync/100SYNCD/one.jpg", "Media/PhotoData/Sync/100SYNCD/two.jpg",
          "Media/PhotoData/Sync/100SYNCD/new.jpg"},
         QueryPaths,
         {"PhotoData/Sync/100SYNCD/new.jpg"},
         {"PhotoData/Sync/100SYNCD/one.jpg"}},
    };
}

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class StatementFallbackTest : public ::testing::TestWithParam<FallbackCase> {
protected:
    void SetUp() override { RegisterPoisonedEverywhere(); }

    // The content read from a backup whose database fails at row failingRow (1 or 2).
    std::vector<std::string> ReadFailingAt(int failingRow, ManifestFormat format) {
        const FallbackCase& c = GetParam();
        std::string script = Replaced(c.script, "{P1}", failingRow == 1 ? "1" : "0");
        script = Replaced(script, "{P2}", failingRow == 2 ? "1" : "0");
        script = Replaced(script, "{BODY}", Hex(GzipNoteBody("body")));
        const std::string name = std::to_string(failingRow) + ManifestFormatName(format);
        const std::string database = root_.Path() + name + ".sqlite";
        WriteSqlite(database, script);
        BackupBuilder backup(root_.Path(), name, format);
        backup.AddFileFrom("HomeDomain", c.relativePath, database);
        for (const char* file : c.files) backup.AddFile("HomeDomain", file, "picture");
        backup.Finish();
        AnalyzedBackup analyzed(backup.Path());
        g_armed = true;
        const PlistPtr content = analyzed.Content(c.type);
        g_armed = false;
        return c.summarize(content);
    }

    TempDir root_;
    ScopedTimeZone utc_{"UTC"};
};

TEST_P(StatementFallbackTest, OlderStatementOnlyWhenTheNewerFailedBeforeItsFirstRow) {
    for (ManifestFormat format : kManifestFormats) {
        if (GetParam().manifestDbOnly && format != ManifestFormat::kDb) continue;
        SCOPED_TRACE(ManifestFormatName(format));
        EXPECT_EQ(GetParam().firstRowFails, ReadFailingAt(1, format));
        EXPECT_EQ(GetParam().secondRowFails, ReadFailingAt(2, format));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatementFallbackTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
