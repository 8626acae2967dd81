/*
 * Checks how an analyzed backup turns device call logs into call-history content: a list of
 * dictionaries, each with the twelve keys in kCallKeys. CallBackup writes the older
 * call_history.db log, the newer CallHistory.storedata store, an address book or raw bytes into
 * scratch files and adds them to a BackupBuilder in either manifest format. AnalyzedBackup then
 * returns the calls as a plist array. The tests pin row order, the formats of date, type and
 * duration, which logs each manifest format reads, when results are kept, naming from the address
 * book, group participants and behaviour on damaged files.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <iostream>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "call_history_fixture.h"
#include "contacts_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Every fixture file goes into this one domain, and the three paths below are where the older log,
// the newer store and the address book are placed.
const char* const kHome = "HomeDomain";
const char* const kOldLogPath = "Library/CallHistory/call_history.db";
const char* const kStorePath = "Library/CallHistoryDB/CallHistory.storedata";
const char* const kAddressBookPath = "Library/AddressBook/AddressBook.sqlitedb";

// Builds a backup from device files written into a scratch folder first.
// Every call has these keys, the first eight as they always were.
const std::vector<std::string> kCallKeys = {
    "name",         "address",  "date",      "type",   "duration",     "country_code",
    "network_code", "location", "call_kind", "missed", "participants", "participant_names"};

// Chains file additions onto one BackupBuilder; each adder returns *this, so a test can write
// backup.Contacts(book).OldLog(old).Store(rows, columns).Finish(). The order of additions does not
// decide the output order, as WhichLogsAreReadPerManifestType shows by adding the store before the
// older log.
class CallBackup {
public:
    // Each instance takes a fresh folder name from NextName, so several backups can share one
    // TempDir.
    CallBackup(const TempDir& root, ManifestFormat format)
        : builder_(root.Path(), NextName(), format) {}

    CallBackup& OldLog(const std::vector<OldCallRow>& rows) {
        const std::string file = Scratch();
        WriteCallHistoryDb(file, rows);
        builder_.AddFileFrom(kHome, kOldLogPath, file);
        return *this;
    }
    // columns picks whether the store table carries the provider and location columns; the
    // newer-log test shows their values appear only when that table is read through the
    // Manifest.db format.
    CallBackup& Store(const std::vector<CallRecordRow>& rows, CallStoreColumns columns) {
        const std::string file = Scratch();
        WriteCallHistoryStore(file, rows, columns);
        builder_.AddFileFrom(kHome, kStorePath, file);
        return *this;
    }
    // Adds an already written store unchanged, for stores that were altered with raw SQL after the
    // fixture wrote them.
    CallBackup& StoreFile(const std::string& file) {
        builder_.AddFileFrom(kHome, kStorePath, file);
        return *this;
    }
    // Adds the bytes verbatim at any path, so damaged or hand-built files reach the reader
    // unchanged.
    CallBackup& Raw(const char* relativePath, const std::string& bytes) {
        builder_.AddFile(kHome, relativePath, bytes);
        return *this;
    }
    CallBackup& Contacts(const AddressBookRows& rows) {
        const std::string file = Scratch();
        WriteAddressBook(file, rows);
        builder_.AddFileFrom(kHome, kAddressBookPath, file);
        return *this;
    }
    // Returns the backup folder that AnalyzedBackup opens, after the builder has finished.
    std::string Finish() {
        builder_.Finish();
        return builder_.Path();
    }

private:
    // The counter is static and shared by all instances in the process: the first backup is
    // calls1, the next calls2, and so on, so names do not repeat within one run.
    static std::string NextName() {
        static int serial = 0;
        return "calls" + std::to_string(++serial);
    }
    // Places scratch files beside the backup folder rather than inside it, numbered per instance
    // through files_; the concatenation relies on Path() ending in a separator.
    std::string Scratch() { return builder_.Path() + "../scratch-" + std::to_string(++files_); }

    BackupBuilder builder_;
    int files_ = 0;
};

// Fills only the four fields every row uses, and tests set name, country or network code on the
// result where they need them; std::nullopt leaves a value unset, as in the fourth row of the
// first test.
OldCallRow OldCall(OptText address, OptInt date, OptInt flags, OptInt duration) {
    OldCallRow row;
    row.address = std::move(address);
    row.date = date;
    row.flags = flags;
    row.duration = duration;
    return row;
}

// Date and duration are doubles because store values can carry fractions, which are dropped on
// output: 12.9 seconds shows as 00:00:12.
CallRecordRow Record(OptText address, std::optional<double> date, OptInt originated,
                     std::optional<double> duration) {
    CallRecordRow row;
    row.address = std::move(address);
    row.date = date;
    row.originated = originated;
    row.duration = duration;
    return row;
}

// Projects one key out of every call in list order, so a whole column can be compared against one
// expectation.
std::vector<std::string> Column(const PlistPtr& list, const char* key) {
    std::vector<std::string> values;
    for (uint32_t i = 0; i < ArraySize(list); ++i) values.push_back(DictString(Item(list, i), key));
    return values;
}

// The older log keeps table order instead of sorting by date, which is why the row dated
// 1000000000 sits second. Its dates count seconds from 1970 in UTC, so 1000000000 becomes
// 2001-09-09 01:46:40, and durations print as hh:mm:ss, with 3661 giving 01:01:01.
TEST(CallHistoryTest, OlderLogRowsInTableOrder) {
    // Pins the time zone so that formatted dates do not depend on the machine running the test.
    ScopedTimeZone utc("UTC");
    TempDir root;
    OldCallRow first = OldCall("5550100", 0, 4, 75);
    first.name = "Ann";
    first.countryCode = "us";
    first.networkCode = "310";
    // Flags 4 show as Incoming, while 5, 8 and a missing value all show as Outgoing, as the type
    // column checked below requires.
    const std::vector<OldCallRow> rows = {
        first,
        OldCall("5550101", 1000000000, 5, 3661),
        OldCall("5550102", 10, 8, 0),
        OldCall(std::nullopt, std::nullopt, std::nullopt, std::nullopt),
    };
    CallBackup backup(root, ManifestFormat::kMbdb);
    AnalyzedBackup analyzed(backup.OldLog(rows).Finish());
    PlistPtr list = analyzed.Content(kContentCallHistory);
    ASSERT_EQ(4u, ArraySize(list));
    // Key order is fixed: the call dictionary lists exactly the kCallKeys names in that order.
    EXPECT_EQ(kCallKeys, DictKeys(Item(list, 0)));
    plist_t call = Item(list, 0);
    EXPECT_EQ("Ann", DictString(call, "name"));
    EXPECT_EQ("5550100", DictString(call, "address"));
    EXPECT_EQ("1970-01-01 00:00:00", DictString(call, "date"));
    EXPECT_EQ("Incoming", DictString(call, "type"));
    EXPECT_EQ("00:01:15", DictString(call, "duration"));
    EXPECT_EQ("us", DictString(call, "country_code"));
    EXPECT_EQ("310", DictString(call, "network_code"));
    // No location was given, so the key is present but empty.
    EXPECT_EQ("", DictString(call, "location"));
    EXPECT_EQ((std::vector<std::string>{"5550100", "5550101", "5550102", ""}),
              Column(list, "address"));
    EXPECT_EQ((std::vector<std::string>{"Incoming", "Outgoing", "Outgoing", "Outgoing"}),
              Column(list, "type"));
    EXPECT_EQ((std::vector<std::string>{"1970-01-01 00:00:00", "2001-09-09 01:46:40",
                                        "1970-01-01 00:00:10", "1970-01-01 00:00:00"}),
              Column(list, "date"));
    EXPECT_EQ((std::vector<std::string>{"00:01:15", "01:01:01", "00:00:00", "00:00:00"}),
              Column(list, "duration"));
    // A row with every value missing still yields all keys, with empty text, the 1970 epoch as its
    // date and a zero duration.
    EXPECT_EQ("", DictString(Item(list, 3), "name"));
    EXPECT_EQ("", DictString(Item(list, 3), "network_code"));
}

// The newer store is listed newest first, and its dates count seconds from 2001-01-01 UTC: 100
// becomes 2001-01-01 00:01:40 and 700000000.75 becomes 2023-03-08 20:26:40, with the fraction
// dropped.
TEST(CallHistoryTest, NewerLogNewestFirstInBothColumnSets) {
    ScopedTimeZone utc("UTC");
    // Originated 1 shows as Outgoing and 0 as Incoming, while 2 or a missing value shows as
    // Unknown; 3600.2 seconds prints as 01:00:00.
    CallRecordRow rich = Record("5550200", 700000000.75, 1, 12.9);
    rich.isoCountryCode = "gb";
    rich.serviceProvider = "com.example.telephony";
    rich.location = "London, UK";
    const std::vector<CallRecordRow> rows = {Record("5550201", 100, 0, 3600.2), rich,
                                             Record("5550202", 5000, 2, 0),
                                             Record("5550203", 2000, std::nullopt, std::nullopt)};
    // Provider and location appear only when the Manifest.db format reads a store that has those
    // columns; the other three combinations leave them empty, while the country code shows in all
    // four.
    struct Case {
        ManifestFormat format;
        CallStoreColumns columns;
        bool providerShown;
    } cases[] = {
        {ManifestFormat::kMbdb, CallStoreColumns::kWithoutProvider, false},
        {ManifestFormat::kMbdb, CallStoreColumns::kWithProvider, false},
        {ManifestFormat::kDb, CallStoreColumns::kWithProvider, true},
        {ManifestFormat::kDb, CallStoreColumns::kWithoutProvider, false},
    };
    TempDir root;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ManifestFormatName(c.format)) +
                     (c.columns == CallStoreColumns::kWithProvider ? " with" : " without"));
        // All four backups share root, and NextName keeps their folders apart.
        CallBackup backup(root, c.format);
        AnalyzedBackup analyzed(backup.Store(rows, c.columns).Finish());
        PlistPtr list = analyzed.Content(kContentCallHistory);
        ASSERT_EQ(4u, ArraySize(list));
        EXPECT_EQ((std::vector<std::string>{"5550200", "5550202", "5550203", "5550201"}),
                  Column(list, "address"));
        EXPECT_EQ((std::vector<std::string>{"Outgoing", "Unknown", "Unknown", "Incoming"}),
                  Column(list, "type"));
        EXPECT_EQ((std::vector<std::string>{"2023-03-08 20:26:40", "2001-01-01 01:23:20",
                                            "2001-01-01 00:33:20", "2001-01-01 00:01:40"}),
                  Column(list, "date"));
        EXPECT_EQ((std::vector<std::string>{"00:00:12", "00:00:00", "00:00:00", "01:00:00"}),
                  Column(list, "duration"));
        plist_t call = Item(list, 0);
        EXPECT_EQ("gb", DictString(call, "country_code"));
        EXPECT_EQ(c.providerShown ? "com.example.telephony" : "", DictString(call, "network_code"));
        EXPECT_EQ(c.providerShown ? "London, UK" : "", DictString(call, "location"));
    }
}

// The MBDB format reads both logs, with the older log's rows first; the Manifest.db format reads
// only the newer store, so a Manifest.db backup holding only the older log has no call history at
// all.
TEST(CallHistoryTest, WhichLogsAreReadPerManifestType) {
    const std::vector<OldCallRow> old = {OldCall("111", 0, 4, 1)};
    const std::vector<CallRecordRow> store = {Record("222", 10, 0, 1), Record("333", 20, 0, 1)};
    TempDir root;
    {
        // Older log first, then the newer one.
        CallBackup backup(root, ManifestFormat::kMbdb);
        AnalyzedBackup analyzed(
            backup.Store(store, CallStoreColumns::kWithProvider).OldLog(old).Finish());
        // 111 comes first even though it was added last, and the store's two rows follow it newest
        // first.
        EXPECT_EQ((std::vector<std::string>{"111", "333", "222"}),
                  Column(analyzed.Content(kContentCallHistory), "address"));
    }
    {
        CallBackup backup(root, ManifestFormat::kDb);
        AnalyzedBackup analyzed(
            backup.OldLog(old).Store(store, CallStoreColumns::kWithProvider).Finish());
        EXPECT_EQ((std::vector<std::string>{"333", "222"}),
                  Column(analyzed.Content(kContentCallHistory), "address"));
    }
    {
        CallBackup backup(root, ManifestFormat::kDb);
        AnalyzedBackup analyzed(backup.OldLog(old).Finish());
        // Without a readable store the result is null rather than an empty array.
        EXPECT_EQ(nullptr, analyzed.Content(kContentCallHistory));
    }
}

// An empty store gives null, and a null result is not remembered, so a later Content call reads
// the file again; a non-empty result is kept, and later changes to the file are not seen.
TEST(CallHistoryTest, NoCallDatabaseGivesNullUntilCallsAppear) {
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        CallBackup empty(root, format);
        AnalyzedBackup none(empty.Finish());
        EXPECT_EQ(nullptr, none.Content(kContentCallHistory));

        CallBackup backup(root, format);
        const std::string folder = backup.Store({}, CallStoreColumns::kWithProvider).Finish();
        AnalyzedBackup analyzed(folder);
        EXPECT_EQ(nullptr, analyzed.Content(kContentCallHistory));
        // Found nothing the first time: the next request reads again.
        const std::string key = Sha1FileKey(kHome, kStorePath);
        // Works out where the builder put the store, so the test can overwrite that copy directly:
        // Manifest.db backups file each hash under a folder named by its first two characters,
        // while MBDB backups keep it at the top level.
        const std::string hashed =
            format == ManifestFormat::kDb ? folder + key.substr(0, 2) + "/" + key : folder + key;
        WriteCallHistoryStore(hashed, {Record("444", 1, 1, 1)}, CallStoreColumns::kWithProvider);
        PlistPtr list = analyzed.Content(kContentCallHistory);
        ASSERT_EQ(1u, ArraySize(list));
        // Once held, calls are not read again even if the file changes.
        WriteCallHistoryStore(hashed, {}, CallStoreColumns::kWithProvider);
        PlistPtr again = analyzed.Content(kContentCallHistory);
        ASSERT_EQ(1u, ArraySize(again));
        // Each Content call hands back a distinct plist; the items differ in identity while
        // holding the same call.
        EXPECT_NE(Item(list, 0), Item(again, 0));
        EXPECT_EQ("444", DictString(Item(again, 0), "address"));
    }
}

// Only calls without a stored name take one from the address book, so stored names such as Front
// Desk and Kept stay. The MBDB list has six names because it puts the two older-log rows before
// the four store rows, while Manifest.db shows only the store rows.
TEST(CallHistoryTest, CallsWithoutANameAreNamedFromTheAddressBook) {
    AddressBookRows book;
    book.persons = {PersonRow(1, "Ann", "Lee"), PersonRow(2, "Bob")};
    // Bob's value holds two numbers separated by a semicolon, and the call to 5550300 is named Bob
    // from the second one, while 5550100 still goes to Ann.
    book.multiValues = {{1, 1, kAbPhone, StandardLabel("Mobile"), "555-0100"},
                        {2, 2, kAbPhone, StandardLabel("Mobile"), "0100;5550300"}};
    CallRecordRow named = Record("5550100", 300, 1, 1);
    named.name = "Front Desk";
    const std::vector<CallRecordRow> store = {Record("5550100", 100, 0, 1), named,
                                              Record("5550300", 200, 0, 1),
                                              Record("+15550100", 50, 0, 1)};
    OldCallRow oldNamed = OldCall("5550300", 0, 4, 1);
    oldNamed.name = "Kept";
    const std::vector<OldCallRow> old = {OldCall("5550100", 0, 5, 1), oldNamed};
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        CallBackup backup(root, format);
        AnalyzedBackup analyzed(backup.Contacts(book)
                                    .OldLog(old)
                                    .Store(store, CallStoreColumns::kWithProvider)
                                    .Finish());
        PlistPtr list = analyzed.Content(kContentCallHistory);
        // +15550100 is Ann's 555-0100 behind a country code.
        if (format == ManifestFormat::kMbdb) {
            // MBDB order is the older log's 5550100 (Ann Lee) and Kept, then the store rows by
            // date: 300, 200, 100 and 50.
            EXPECT_EQ((std::vector<std::string>{"Ann Lee", "Kept", "Front Desk", "Bob", "Ann Lee",
                                                "Ann Lee"}),
                      Column(list, "name"));
        } else {
            EXPECT_EQ((std::vector<std::string>{"Front Desk", "Bob", "Ann Lee", "Ann Lee"}),
                      Column(list, "name"));
        }
    }
}

// A group call's participants are named from the address book one by one, in the store's
// order; a participant nobody knows keeps the address.
TEST(CallHistoryTest, GroupCallParticipantsAreNamedFromTheAddressBook) {
    // Corner Shop has no first or last name, and the call finds it through an email value rather
    // than a phone number.
    AddressBookRows book;
    book.persons = {PersonRow(1, "Ann", "Lee"), PersonRow(2, {}, {}, "Corner Shop")};
    book.multiValues = {{1, 1, kAbPhone, StandardLabel("Mobile"), "555-0100"},
                        {2, 2, kAbEmail, StandardLabel("Work"), "shop@example.invalid"}};
    CallRecordRow group = Record("", 100, 1, 60);
    group.callType = 8;
    group.participants = {"+15550100", "+1 555 0199", "shop@example.invalid"};
    TempDir root;
    CallBackup backup(root, ManifestFormat::kDb);
    AnalyzedBackup analyzed(
        backup.Contacts(book).Store({group}, CallStoreColumns::kWithProvider).Finish());
    PlistPtr list = analyzed.Content(kContentCallHistory);
    ASSERT_EQ(1u, ArraySize(list));
    // participants keeps every raw address joined by a comma and a space; participant_names
    // replaces each known address in place and keeps the order.
    EXPECT_EQ("+15550100, +1 555 0199, shop@example.invalid",
              DictString(Item(list, 0), "participants"));
    EXPECT_EQ("Ann Lee, +1 555 0199, Corner Shop", DictString(Item(list, 0), "participant_names"));
}

// Damaged call logs never crash or hang; what a broken file yields is at most its rows.
TEST(CallHistoryTest, DamagedLogs) {
    // 3000 rows make the store span many pages, so cutting the file in half leaves something that
    // may still yield anywhere from none to all of its rows.
    std::vector<CallRecordRow> many;
    for (int i = 0; i < 3000; ++i) many.push_back(Record(std::to_string(i), i, i % 3, i));
    TempDir root;
    const std::string valid = root.Path() + "valid.storedata";
    WriteCallHistoryStore(valid, many, CallStoreColumns::kWithProvider);
    const std::string bytes = ReadFile(valid);
    // One MiB of text per field, to check that long values pass through uncut.
    const std::string huge(1 << 20, 'x');
    // When sql is set, it is run into a fresh SQLite file whose bytes replace bytes. The table
    // with missing columns yields nothing, while NULL or wrongly typed values in every column
    // still yield one call per row.
    struct Case {
        const char* name;
        const char* path;
        std::string bytes;  // raw file when sql is null
        const char* sql;
        // Bounds on how many calls the damaged file may yield; equal bounds demand an exact count.
        size_t minCalls, maxCalls;
    } cases[] = {
        {"empty file", kStorePath, "", nullptr, 0, 0},
        {"garbage", kStorePath, std::string(8192, '\xA5'), nullptr, 0, 0},
        {"header only", kStorePath, bytes.substr(0, 100), nullptr, 0, 0},
        {"truncated", kStorePath, bytes.substr(0, bytes.size() / 2), nullptr, 0, many.size()},
        {"no table", kStorePath, "", "CREATE TABLE other(a);", 0, 0},
        {"missing column", kStorePath, "",
         "CREATE TABLE ZCALLRECORD (ZNAME, ZADDRESS, ZDATE, ZORIGINATED, ZDURATION);", 0, 0},
        {"null everywhere", kStorePath, "",
         "CREATE TABLE ZCALLRECORD (ZNAME, ZADDRESS, ZDATE, ZORIGINATED, ZDURATION, "
         "ZISO_COUNTRY_CODE, ZSERVICE_PROVIDER, ZLOCATION);"
         "INSERT INTO ZCALLRECORD VALUES (NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);",
         1, 1},
        {"wrong types", kStorePath, "",
         "CREATE TABLE ZCALLRECORD (ZNAME, ZADDRESS, ZDATE, ZORIGINATED, ZDURATION, "
         "ZISO_COUNTRY_CODE, ZSERVICE_PROVIDER, ZLOCATION);"
         "INSERT INTO ZCALLRECORD VALUES (x'00ff00', 12.5, 'soon', 'yes', -40, 7, x'', 1e300);"
         "INSERT INTO ZCALLRECORD VALUES ('a', 'b', 1e300, 9e18, 9e300, NULL, NULL, NULL);",
         2, 2},
        {"old log null everywhere", kOldLogPath, "",
         "CREATE TABLE call (name, address, date, flags, duration, country_code, network_code);"
         "INSERT INTO call VALUES (NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
         "INSERT INTO call VALUES (x'ff', -1, -99999999999, 'x', -5, 3.5, x'00');",
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MBDB reads both the store path and the older-log path, so one format covers every case.
        CallBackup backup(root, ManifestFormat::kMbdb);
        std::string file = c.bytes;
        // Each SQL case is built in a scratch file and its raw bytes are stored, so Raw adds it
        // like any other file.
        if (c.sql != nullptr) {
            const std::string scratch = root.Path() + "scratch.db";
            WriteSqlite(scratch, c.sql);
            file = ReadFile(scratch);
        }
        AnalyzedBackup analyzed(backup.Raw(c.path, file).Finish());
        PlistPtr list = analyzed.Content(kContentCallHistory);
        EXPECT_GE(ArraySize(list), c.minCalls);
        EXPECT_LE(ArraySize(list), c.maxCalls);
        // Whatever survives keeps the full key set and a date that reads back as text, even when
        // the source date was NULL, a blob or far out of range.
        for (uint32_t i = 0; i < ArraySize(list); ++i) {
            EXPECT_EQ(kCallKeys, DictKeys(Item(list, i)));
            EXPECT_NE("<not a string>", DictString(Item(list, i), "date"));
        }
    }
    {
        SCOPED_TRACE("huge texts");
        CallRecordRow big = Record(huge, 1, 1, 1);
        big.name = huge;
        big.location = huge;
        // Manifest.db with the provider columns is the one combination that shows location, which
        // is why the location check reads it there.
        CallBackup backup(root, ManifestFormat::kDb);
        AnalyzedBackup analyzed(backup.Store({big}, CallStoreColumns::kWithProvider).Finish());
        PlistPtr list = analyzed.Content(kContentCallHistory);
        ASSERT_EQ(1u, ArraySize(list));
        EXPECT_EQ(huge, DictString(Item(list, 0), "location"));
    }
}

// The newer store says what kind of call it was, whether an incoming call was missed, and who
// took part in a group call.
TEST(CallHistoryTest, CallKindsMissedCallsAndGroupParticipants) {
    // Each case sets the store's call type and its answered and originated flags. missed is 1 only
    // for a call that was neither answered nor originated, so an unanswered outgoing call gives 0.
    // Types 1, 8, 16 and 0 show as Phone, FaceTime Video, FaceTime Audio and App, and any other or
    // missing type shows empty.
    const struct {
        const char* name;
        std::optional<int64_t> callType, answered, originated;
        std::vector<std::string> participants;
        const char* kind;
        int64_t missed;
        const char* shownParticipants;
    } cases[] = {
        {"answered phone call", 1, 1, 0, {}, "Phone", 0, ""},
        {"missed phone call", 1, 0, 0, {}, "Phone", 1, ""},
        {"outgoing call nobody took is not missed", 1, 0, 1, {}, "Phone", 0, ""},
        {"FaceTime video", 8, 1, 1, {}, "FaceTime Video", 0, ""},
        {"missed FaceTime audio", 16, 0, 0, {}, "FaceTime Audio", 1, ""},
        {"app call", 0, 1, 0, {}, "App", 0, ""},
        {"unknown kind", 99, 1, 0, {}, "", 0, ""},
        {"no flags at all", std::nullopt, std::nullopt, std::nullopt, {}, "", 0, ""},
        {"group call", 8, 1, 1, {"+1 555 0300", "ann@example.invalid"}, "FaceTime Video", 0,
         "+1 555 0300, ann@example.invalid"},
    };
    TempDir root;
    std::vector<CallRecordRow> rows;
    for (const auto& c : cases) {
        // The case name doubles as the address so that each output row can be matched to its case;
        // all dates are 0, so the test does not rely on output order.
        CallRecordRow row = Record(c.name, 0, c.originated, 1);
        row.callType = c.callType;
        row.answered = c.answered;
        row.participants = c.participants;
        rows.push_back(row);
    }
    CallBackup backup(root, ManifestFormat::kDb);
    // Manifest.db with provider columns is used because call kind, the missed mark and
    // participants are read only there, as the real-data test also shows.
    AnalyzedBackup analyzed(backup.Store(rows, CallStoreColumns::kWithProvider).Finish());
    PlistPtr list = analyzed.Content(kContentCallHistory);
    ASSERT_EQ(rows.size(), ArraySize(list));
    for (uint32_t i = 0; i < ArraySize(list); ++i) {
        plist_t call = Item(list, i);
        const std::string address = DictString(call, "address");
        SCOPED_TRACE(address);
        for (const auto& c : cases) {
            if (address != c.name) continue;
            EXPECT_EQ(kCallKeys, DictKeys(call));
            EXPECT_EQ(c.kind, DictString(call, "call_kind"));
            EXPECT_EQ(c.missed, DictUInt(call, "missed"));
            EXPECT_EQ(c.shownParticipants, DictString(call, "participants"));
            // Without an address book every participant is named by the address.
            EXPECT_EQ(c.shownParticipants, DictString(call, "participant_names"));
        }
    }
}

// Group participants are read once for all calls and joined: every call shows what a query of
// its own participants gives, calls in the same order (ties of date included), on a store whose
// join table lists handles out of call and handle order.
TEST(CallHistoryTest, ParticipantsJoinedOnceMatchAQueryPerCall) {
    // Computes the expected answer with a correlated subquery per call run straight against the
    // store, then requires the library's single join to give the same pairs in the same order.
    TempDir root;
    std::vector<CallRecordRow> rows;
    // i / 3 is integer division, so calls come in threes with equal dates, which tests tie order;
    // every fourth call gets two participants, a<i> and b<i>.
    for (int i = 0; i < 300; ++i) {
        CallRecordRow row = Record("+1555" + std::to_string(1000 + i), 700000000.0 + i / 3, 1, 10);
        if (i % 4 == 0) row.participants = {"a" + std::to_string(i), "b" + std::to_string(i)};
        rows.push_back(row);
    }
    const std::string store = root.Path() + "store";
    WriteCallHistoryStore(store, rows, CallStoreColumns::kWithProvider);
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(store.c_str(), &db));
    // Adds an extra handle x<pk> for each call whose Z_PK leaves remainder 1 when divided by 5,
    // keyed 100000 above the call, and links these in descending key order so the join table is
    // not sorted. A handle with a NULL value is also linked to call 1, and it must be left out.
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(db,
                           "INSERT INTO ZHANDLE (Z_PK,Z_ENT,Z_OPT,ZTYPE,ZVALUE) SELECT Z_PK + "
                           "100000, 5, 1, 2, 'x' || Z_PK FROM ZCALLRECORD WHERE Z_PK % 5 = 1;"
                           "INSERT INTO ZHANDLE (Z_PK,Z_ENT,Z_OPT,ZTYPE,ZVALUE) VALUES "
                           "(200000, 5, 1, 2, NULL);"
                           "INSERT INTO Z_3REMOTEPARTICIPANTHANDLES SELECT Z_PK - 100000, Z_PK "
                           "FROM ZHANDLE WHERE Z_PK > 100000 AND Z_PK < 200000 ORDER BY Z_PK DESC;"
                           "INSERT INTO Z_3REMOTEPARTICIPANTHANDLES VALUES (1, 200000);",
                           nullptr, nullptr, nullptr));
    std::vector<std::pair<std::string, std::string>> expected;
    sqlite3_stmt* statement = nullptr;
    // Participants are ordered by handle key with NULL values dropped, and calls go newest first,
    // matching how the library lists them.
    ASSERT_EQ(SQLITE_OK,
              sqlite3_prepare_v2(
                  db,
                  "SELECT r.ZADDRESS, (SELECT group_concat(v, ', ') FROM (SELECT h.ZVALUE AS v "
                  "FROM Z_3REMOTEPARTICIPANTHANDLES AS j JOIN ZHANDLE AS h ON h.Z_PK = "
                  "j.Z_5REMOTEPARTICIPANTHANDLES WHERE j.Z_3REMOTEPARTICIPANTCALLS = r.Z_PK AND "
                  "h.ZVALUE IS NOT NULL ORDER BY h.Z_PK)) FROM ZCALLRECORD AS r ORDER BY "
                  "r.ZDATE DESC",
                  -1, &statement, nullptr));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // A call with no participants makes group_concat return NULL, which counts here as empty
        // text.
        const auto* participants = sqlite3_column_text(statement, 1);
        expected.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              participants != nullptr ? reinterpret_cast<const char*>(participants)
                                                      : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);

    CallBackup backup(root, ManifestFormat::kDb);
    AnalyzedBackup analyzed(backup.StoreFile(store).Finish());
    PlistPtr list = analyzed.Content(kContentCallHistory);
    std::vector<std::pair<std::string, std::string>> shown;
    for (uint32_t i = 0; i < ArraySize(list); ++i) {
        shown.emplace_back(DictString(Item(list, i), "address"),
                           DictString(Item(list, i), "participants"));
    }
    EXPECT_EQ(expected, shown);
    // The oldest call is i = 0 with Z_PK 1: the fixture's a0 and b0 come before x1 because their
    // handles have lower keys, and the NULL handle does not appear.
    EXPECT_EQ("a0, b0, x1", shown.back().second);  // the oldest call: three, in handle order
}

// The real call store, wrapped in a synthetic backup with the real address book of the same
// source, in both manifest types. Prints what came back.
TEST(CallHistoryRealDataTest, CallStoreGeneratedFromARealSchema) {
    // The test is skipped unless the real-data folder supplies the store; the folder path comes
    // from a build macro.
    const std::string dir = std::string(QUILLMARK_REALDATA_DIR) + "/ios-backup-parser/";
    const std::string store = dir + "calls.1.CallHistory.storedata";
    const std::string book = dir + "contacts.1.AddressBook.sqlitedb";
    if (ReadFile(store).empty()) {
        GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    }
    ScopedTimeZone utc("UTC");
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        // The builder is named after its format, so both backups fit in one root.
        BackupBuilder builder(root.Path(), ManifestFormatName(format), format);
        builder.AddFileFrom(kHome, kStorePath, store);
        builder.AddFileFrom(kHome, kAddressBookPath, book);
        builder.Finish();
        AnalyzedBackup analyzed(builder.Path());
        PlistPtr list = analyzed.Content(kContentCallHistory);
        // Prints every call with all its keys, as a readable record of what the real store gave.
        std::cout << "[realdata] ios-backup-parser/calls.1.CallHistory.storedata ("
                  << ManifestFormatName(format) << "): " << ArraySize(list) << " calls\n";
        for (uint32_t i = 0; i < ArraySize(list); ++i) {
            std::cout << "[realdata]  ";
            for (const std::string& key : DictKeys(Item(list, i))) {
                std::cout << " " << key << "=" << DictString(Item(list, i), key.c_str());
            }
            std::cout << "\n";
        }
        // Five calls are expected, and the third has an empty address; it is the group call whose
        // participants are checked below.
        ASSERT_EQ(5u, ArraySize(list));
        EXPECT_EQ((std::vector<std::string>{"+1 555 0199", "+1 555 0166", "", "+1 555 0142",
                                            "+1 555 0100"}),
                  Column(list, "address"));
        plist_t last = Item(list, 4);
        EXPECT_EQ("Alex Fixture", DictString(last, "name"));
        EXPECT_EQ("2023-03-08 20:26:40", DictString(last, "date"));
        EXPECT_EQ("Outgoing", DictString(last, "type"));
        EXPECT_EQ("00:01:05", DictString(last, "duration"));
        EXPECT_EQ("us", DictString(last, "country_code"));
        // The provider column is read only through the Manifest.db statement.
        EXPECT_EQ(format == ManifestFormat::kDb, !DictString(last, "network_code").empty());
        // So are the call kind, the missed mark and the group call's participants.
        const bool newer = format == ManifestFormat::kDb;
        EXPECT_EQ(newer ? "Phone" : "", DictString(last, "call_kind"));
        // The fourth call is a missed one, and this shows only where the newer columns are read.
        EXPECT_EQ(newer ? 1 : 0, DictUInt(Item(list, 3), "missed"));
        EXPECT_EQ(newer ? "FaceTime Video" : "", DictString(Item(list, 2), "call_kind"));
        EXPECT_EQ(newer ? "+1 555 0300, +1 555 0301" : "",
                  DictString(Item(list, 2), "participants"));
    }
}

}  // namespace
