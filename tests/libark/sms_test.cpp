// Messages: conversations from both layouts of sms.db, dates in seconds and nanoseconds, names
// from the address book, damaged databases and real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "contacts_fixture.h"
#include "read_unchanged.h"
#include "sms_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

constexpr char kAddressBookPath[] = "Library/AddressBook/AddressBook.sqlitedb";

SmsMessageRow Message(const char* handle, const char* text, int64_t date, bool fromMe = false) {
    SmsMessageRow row;
    row.handle = handle;
    row.text = text;
    row.date = date;
    row.isFromMe = fromMe;
    return row;
}

// Keys of every layout first, in their order; what newer stores tell comes after them.
const std::vector<std::string> kMessageKeys = {
    "country", "service", "text",  "date",   "type",        "sender",
    "sender_name", "edited", "unsent", "attachments", "reactions"};

struct MessageSeen {
    std::string country, service, text, date;
    int64_t type;
};

bool operator==(const MessageSeen& a, const MessageSeen& b) {
    return a.country == b.country && a.service == b.service && a.text == b.text &&
           a.date == b.date && a.type == b.type;
}

std::ostream& operator<<(std::ostream& out, const MessageSeen& m) {
    return out << "{" << m.country << "," << m.service << "," << m.text << "," << m.date << ","
               << m.type << "}";
}

std::vector<MessageSeen> MessagesOf(plist_t chat) {
    std::vector<MessageSeen> seen;
    plist_t messages = plist_dict_get_item(chat, "message");
    if (messages == nullptr) return seen;
    for (uint32_t i = 0; i < plist_array_get_size(messages); ++i) {
        plist_t m = plist_array_get_item(messages, i);
        EXPECT_EQ(kMessageKeys, DictKeys(m));
        seen.push_back({DictString(m, "country"), DictString(m, "service"), DictString(m, "text"),
                        DictString(m, "date"), DictUInt(m, "type")});
    }
    return seen;
}

// "id/phone/another" of every conversation, in output order.
std::vector<std::string> ChatSummaries(const PlistPtr& chats) {
    std::vector<std::string> summaries;
    for (uint32_t i = 0; i < ArraySize(chats); ++i) {
        plist_t chat = Item(chats, i);
        summaries.push_back(DictString(chat, "id") + "/" + DictString(chat, "phone") + "/" +
                            DictString(chat, "another"));
    }
    return summaries;
}

class SmsTest : public ::testing::TestWithParam<ManifestFormat> {
protected:
    // A backup named name holding one sms.db per entry of databases (in manifest order) and,
    // when given, an address book.
    std::string Backup(const std::vector<SmsDbRows>& databases,
                       const AddressBookRows* book = nullptr, const std::string& name = "b") {
        BackupBuilder backup(root_.Path(), name, GetParam());
        for (size_t i = 0; i < databases.size(); ++i) {
            AddSmsDb(backup, i == 0 ? "HomeDomain" : "AppDomain-" + std::to_string(i),
                     databases[i]);
        }
        if (book != nullptr) {
            const std::string file = root_.Path() + name + "-AddressBook.sqlitedb";
            WriteAddressBook(file, *book);
            backup.AddFileFrom("HomeDomain", kAddressBookPath, file);
        }
        backup.Finish();
        return backup.Path();
    }

    TempDir root_;
    ScopedTimeZone utc_{"UTC"};
};

TEST_P(SmsTest, GroupsCurrentLayoutMessagesByConversationInDateOrder) {
    SmsDbRows rows;
    rows.messages = {Message("+1 2-3", "late", 500000000, true),
                     Message("bob@example.com", "hi bob", 449755584),
                     Message("+1 2-3", "early", 449755586)};
    rows.messages[2].country = std::nullopt;
    rows.messages[2].service = "iMessage";
    rows.messages.push_back(Message("+1 2-3", "", 0));
    rows.messages.back().text = std::nullopt;
    rows.messages.back().date = std::nullopt;
    AnalyzedBackup analyzed(Backup({rows}));

    const PlistPtr chats = analyzed.Content(kContentMessages);
    ASSERT_EQ(PLIST_ARRAY, plist_get_node_type(chats.get()));
    EXPECT_EQ((std::vector<std::string>{"+1 2-3/+123/", "bob@example.com/bob@example.com/"}),
              ChatSummaries(chats));
    EXPECT_EQ((std::vector<std::string>{"id", "phone", "another", "message", "group",
                                        "participants"}),
              DictKeys(Item(chats, 0)));
    EXPECT_EQ((std::vector<MessageSeen>{{"us", "SMS", "", "2001-01-01 00:00:00", 0},
                                        {"", "iMessage", "early", "2015-04-03 12:06:26", 0},
                                        {"us", "SMS", "late", "2016-11-05 00:53:20", 1}}),
              MessagesOf(Item(chats, 0)));
    EXPECT_EQ((std::vector<MessageSeen>{{"us", "SMS", "hi bob", "2015-04-03 12:06:24", 0}}),
              MessagesOf(Item(chats, 1)));
}

// Current devices count nanoseconds since 2001; older ones seconds.
TEST_P(SmsTest, DatesInSecondsOrNanoseconds) {
    const struct {
        const char* name;
        std::optional<int64_t> stored;
        const char* shown;
    } cases[] = {
        {"seconds", 700000002, "2023-03-08 20:26:42"},
        {"nanoseconds", 700000002000000000, "2023-03-08 20:26:42"},
        {"just above the seconds range: nanoseconds", 100000000001, "2001-01-01 00:01:40"},
        {"largest seconds value, past what a date text holds", 100000000000, "2069-01-19 03:14:07"},
        {"nanoseconds far in the future", INT64_MAX, "2069-01-19 03:14:07"},
        {"negative nanoseconds", -5000000000000, "2001-01-01 00:00:00"},
        {"negative seconds", -1, "2001-01-01 00:00:00"},
        {"null", std::nullopt, "2001-01-01 00:00:00"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        SmsDbRows rows;
        rows.messages = {Message("+1", "x", 0)};
        rows.messages[0].date = cases[i].stored;
        AnalyzedBackup analyzed(Backup({rows}, nullptr, "b" + std::to_string(i)));
        const PlistPtr chats = analyzed.Content(kContentMessages);
        ASSERT_EQ(1u, ArraySize(chats));
        const std::vector<MessageSeen> messages = MessagesOf(Item(chats, 0));
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(cases[i].shown, messages[0].date);
    }
}

TEST_P(SmsTest, OlderLayoutKeysConversationsByChatRowAndReadsFlags) {
    SmsDbRows rows;
    rows.layout = SmsLayout::kMadrid;
    rows.messages = {Message("+44 20-7", "first", 300000000), Message("a@b.c", "x", 300000001),
                     Message("+44 20-7", "second", 300000002, true)};
    rows.messages[1].madridFlags = 0;
    rows.messages[1].service = "iMessage";
    AnalyzedBackup analyzed(Backup({rows}));

    const PlistPtr chats = analyzed.Content(kContentMessages);
    EXPECT_EQ((std::vector<std::string>{"1/+44207/", "2/a@b.c/"}), ChatSummaries(chats));
    const std::vector<MessageSeen> first = MessagesOf(Item(chats, 0));
    ASSERT_EQ(2u, first.size());
    EXPECT_EQ((MessageSeen{"us", "SMS", "first", "2010-07-05 05:20:00", 0}), first[0]);
    EXPECT_EQ(1, first[1].type);  // sent
    EXPECT_EQ((std::vector<MessageSeen>{{"us", "iMessage", "x", "2010-07-05 05:20:01", 1}}),
              MessagesOf(Item(chats, 1)));
}

TEST_P(SmsTest, NamesConversationsFromTheAddressBook) {
    AddressBookRows book;
    book.persons.resize(2);
    book.persons[0].rowid = 1;
    book.persons[0].first = "Ann";
    book.persons[0].last = "Lee";
    book.persons[1].rowid = 2;
    book.persons[1].first = "Bo";
    book.persons[1].last = "Ng";
    book.multiValues = {{1, 1, kAbPhone, StandardLabel("Mobile"), "1-2-3"},
                        {2, 2, kAbPhone, StandardLabel("Home"), "555; 777"},
                        {3, 2, kAbEmail, StandardLabel("Home"), "bo@example.com"}};
    SmsDbRows rows;
    rows.messages = {Message("12-3", "a", 1), Message("777", "b", 2), Message("+8123", "c", 3),
                     Message("bo@example.com", "d", 4)};
    AnalyzedBackup analyzed(Backup({rows}, &book));

    // A short number behind a country prefix is another number; an e-mail address matches whole.
    const std::vector<std::string> expected = {"+8123/+8123/", "12-3/123/Ann Lee", "777/777/Bo Ng",
                                               "bo@example.com/bo@example.com/Bo Ng"};
    EXPECT_EQ(expected, ChatSummaries(analyzed.Content(kContentMessages)));
}

TEST_P(SmsTest, EveryRequestReadsAfreshAndDatabasesCountInManifestOrder) {
    SmsDbRows older;
    older.layout = SmsLayout::kMadrid;
    older.messages = {Message("9", "old", 1)};
    SmsDbRows current;
    current.messages = {Message("z", "new", 2), Message("a", "new", 3)};
    const std::string folder = Backup({current, older});
    AnalyzedBackup analyzed(folder);

    const std::vector<std::string> expected = {"a/a/", "z/z/", "1/9/"};
    EXPECT_EQ(expected, ChatSummaries(analyzed.Content(kContentMessages)));
    EXPECT_EQ(expected, ChatSummaries(analyzed.Content(kContentMessages)));
}

TEST_P(SmsTest, DatabaseWithoutConversationsGivesAnEmptyArray) {
    AnalyzedBackup analyzed(Backup({SmsDbRows()}));
    const PlistPtr chats = analyzed.Content(kContentMessages);
    ASSERT_NE(nullptr, chats);
    EXPECT_EQ(0u, ArraySize(chats));
}

std::string FormatName(const ::testing::TestParamInfo<ManifestFormat>& param) {
    return param.param == ManifestFormat::kDb ? "ManifestDb" : "Mbdb";
}

INSTANTIATE_TEST_SUITE_P(BothManifests, SmsTest,
                         ::testing::Values(ManifestFormat::kMbdb, ManifestFormat::kDb), FormatName);

// A database that keeps the country only on the handle still yields its messages.
TEST(SmsSchemaTest, CountryFromTheHandleWhenTheMessageHasNone) {
    TempDir root;
    ScopedTimeZone utc("UTC");
    const std::string file = root.Path() + "sms.db";
    WriteSqlite(file,
                "create table chat (ROWID integer primary key, chat_identifier text);"
                "create table handle (ROWID integer primary key, id text, country text);"
                "create table message (ROWID integer primary key, text text, handle_id integer,"
                " service text, date integer, is_from_me integer);"
                "insert into chat values (1,'+1555');"
                "insert into handle values (1,'+1555','gb');"
                "insert into message values (1,'hi',1,'iMessage',700000002000000000,1);");
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    backup.AddFileFrom("HomeDomain", kSmsDbPath, file);
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    const PlistPtr chats = analyzed.Content(kContentMessages);
    ASSERT_EQ(1u, ArraySize(chats));
    EXPECT_EQ((std::vector<MessageSeen>{{"gb", "iMessage", "hi", "2023-03-08 20:26:42", 1}}),
              MessagesOf(Item(chats, 0)));
}

TEST(SmsDamagedTest, DamagedDatabasesGiveNoConversationsAndLeaveTheBackupAlone) {
    const std::string huge(4 << 20, 'x');
    const struct {
        const char* name;
        std::string script;  // empty: bytes are written as they stand
        std::string bytes;
        uint32_t chats;
    } cases[] = {
        {"garbage", "", std::string(5000, '\xA5'), 0},
        {"empty file", "", "", 0},
        {"no tables", "create table other (x);", "", 0},
        {"message table without the other tables", "create table message (text, date);", "", 0},
        {"nulls in every column",
         "create table chat (chat_identifier); create table handle (ROWID integer primary key,"
         " id); create table message (handle_id, country, service, text, date, is_from_me);"
         "insert into chat values (null); insert into handle values (1, null);"
         "insert into message values (1, null, null, null, null, null);",
         "", 0},
        {"wrong column types",
         "create table chat (chat_identifier); create table handle (ROWID integer primary key,"
         " id); create table message (handle_id, country, service, text, date, is_from_me);"
         "insert into chat values (x'00ff'); insert into handle values (1, x'00ff');"
         "insert into message values (1, 3.5, x'01', 42, 'soon', 'yes');",
         "", 1},
        {"older layout with nulls",
         "create table madrid_chat (chat_identifier); create table message (country,"
         " madrid_service, madrid_handle, text, date, madrid_flags);"
         "insert into madrid_chat values ('h');"
         "insert into message values (null, null, 'h', null, null, null);",
         "", 1},
        {"huge text",
         "create table chat (chat_identifier); create table handle (ROWID integer primary key,"
         " id); create table message (handle_id, country, service, text, date, is_from_me);"
         "insert into chat values ('a'); insert into handle values (1, 'a');"
         "insert into message values (1, 'us', 'SMS', '" +
             huge + "', 1, 0);",
         "", 1},
    };
    TempDir root;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string folder =
            DamagedSmsBackup(root.Path(), "b" + std::to_string(i), cases[i].script, cases[i].bytes);
        const PlistPtr chats = ReadUnchanged(folder, kContentMessages);
        ASSERT_NE(nullptr, chats);
        EXPECT_EQ(cases[i].chats, ArraySize(chats));
    }
}

// The real file stands at the path the reader expects inside a synthetic backup.
class RealSmsTest : public ::testing::Test {
protected:
    PlistPtr Read(const char* name) {
        const std::string source = std::string(QUILLMARK_REALDATA_DIR) + "/" + name;
        if (!std::filesystem::exists(source)) return nullptr;
        BackupBuilder backup(root_.Path(), "b", ManifestFormat::kDb);
        backup.AddFileFrom("HomeDomain", kSmsDbPath, source);
        backup.Finish();
        analyzed_ = std::make_unique<AnalyzedBackup>(backup.Path());
        return analyzed_->Content(kContentMessages);
    }

    TempDir root_;
    ScopedTimeZone utc_{"UTC"};
    std::unique_ptr<AnalyzedBackup> analyzed_;
};

// Nanosecond dates; a group chat; most texts live in attributedBody blobs that the file's
// generator wrote in its own layout rather than a device's, so they give no text; one row is a
// reaction on another message.
TEST_F(RealSmsTest, GeneratedCurrentDatabase) {
    const PlistPtr chats = Read("ios-backup-parser/messages.1.sms.db");
    if (!chats) GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    EXPECT_EQ((std::vector<std::string>{"+15550001/+15550001/",
                                        "chat-group-1/+15550001, +15550002/Fixture Group"}),
              ChatSummaries(chats));
    const std::vector<MessageSeen> messages = MessagesOf(Item(chats, 0));
    ASSERT_EQ(6u, messages.size());
    // The owner's first message has handle 0: it is here now.
    EXPECT_EQ((MessageSeen{"", "iMessage", "Hello from the fixture", "2023-03-08 20:26:41", 1}),
              messages[0]);
    EXPECT_EQ((MessageSeen{"us", "iMessage", "", "2023-03-08 20:26:42", 0}), messages[1]);
    for (const MessageSeen& message : messages) EXPECT_NE("Loved a message", message.text);
    plist_t reactions = plist_dict_get_item(
        plist_array_get_item(plist_dict_get_item(Item(chats, 0), "message"), 1), "reactions");
    ASSERT_EQ(1u, plist_array_get_size(reactions));
    EXPECT_EQ("love", DictString(plist_array_get_item(reactions, 0), "kind"));
    EXPECT_EQ(3u, MessagesOf(Item(chats, 1)).size());
    EXPECT_EQ(1, DictUInt(Item(chats, 1), "group"));
}

// Every message is in its chat; the texts are the database's.
TEST_F(RealSmsTest, DesktopMessagesDatabase) {
    const PlistPtr chats = Read("plaso/imessage_chat.db");
    if (!chats) GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    ASSERT_EQ(2u, ArraySize(chats));
    EXPECT_EQ("+447775446518", DictString(Item(chats, 0), "id"));
    EXPECT_EQ(8u, MessagesOf(Item(chats, 0)).size());
    EXPECT_EQ(2u, MessagesOf(Item(chats, 1)).size());
    EXPECT_EQ("Did you try to send me a message?", MessagesOf(Item(chats, 1))[0].text);
}

}  // namespace
