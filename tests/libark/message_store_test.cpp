// Messages of current stores (iOS 14, 16 and 18 shapes): every chat through the chat join,
// groups with their members and senders, texts kept only in attributedBody, reactions on their
// targets, attachments with their backed-up copies, edited and unsent marks; and the plain SMS
// rows of the older layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "contacts_fixture.h"
#include "message_store_fixture.h"
#include "sms_fixture.h"
#include "temp_dir.h"
#include "typed_stream_archive.h"

using namespace testsupport;

namespace {

// Where the contacts database goes in HomeDomain; the tests' sender names come from the book
// written there.
constexpr char kAddressBookPath[] = "Library/AddressBook/AddressBook.sqlitedb";
constexpr char kAnn[] = "+15550102000";
constexpr char kBo[] = "bo@example.com";
constexpr char kStranger[] = "+447700900123";
// The store records this path behind "~/". Read adds a five-byte file here, so the first
// attachment resolves to a backed-up copy, while the second attachment, whose file is never added,
// does not.
constexpr char kPicturePath[] = "Library/SMS/Attachments/ab/01/IMG_0001.HEIC";
// Dates count in units of kSecond. A message made with at = 3 is dated kStart + 3 * kSecond, so
// the messages sort in the order of their at values.
constexpr int64_t kSecond = 1000000000;
constexpr int64_t kStart = 700000000 * kSecond;

// Indices into store.messages as Store lists them, used as reaction targets and attachment owners.
// The order there must match: kOwnInGroup is 3, the fourth message, and kStrangerPicture is 4, the
// picture.
enum Message { kAnnBodyOnly, kToAnn, kBoInGroup, kOwnInGroup, kStrangerPicture, kNamedGroup };

// Builds a plain text message in chat index `chat`. A missing sender marks the device owner's own
// message, which the tests expect back with no sender and type 1.
StoreMessage Text(size_t chat, std::optional<std::string> sender, const char* text, int64_t at) {
    StoreMessage m;
    m.chat = chat;
    m.sender = std::move(sender);
    m.text = text;
    m.date = kStart + at * kSecond;
    return m;
}

StoreMessage Reaction(size_t chat, std::optional<std::string> sender, int64_t type, size_t target,
                      int64_t at) {
    // Reuses Text for chat, sender and date, then clears the text, so the row carries only a
    // reaction type and the index of its target message.
    StoreMessage m = Text(chat, std::move(sender), "", at);
    m.text = std::nullopt;
    m.reactionType = type;
    m.target = target;
    return m;
}

// Chats: 0 Ann alone, 1 an unnamed group, 2 the group "Trip".
MessageStore Store(MessageStoreShape shape) {
    MessageStore store;
    store.shape = shape;
    // Each chat is an id, its member handles, a group flag and a display name. Only the third has
    // a name, so the unnamed group's title must be built from its members.
    store.chats = {{kAnn, {kAnn}, false, ""},
                   {"chat900", {kAnn, kBo, kStranger}, true, ""},
                   {"chat901", {kAnn, kBo}, true, "Trip"}};
    // This message has no text column, only an archived body, so "Hello from Ann" can come back
    // only by reading the archive.
    StoreMessage bodyOnly = Text(0, kAnn, "", 1);
    bodyOnly.text = std::nullopt;
    bodyOnly.body = TypedStreamArchive({"Hello from Ann", {}, false});
    StoreMessage picture = Text(1, kStranger, "", 5);
    picture.text = std::nullopt;
    // The picture message's archived body holds only this byte sequence, which the group's third
    // text is expected to echo.
    picture.body = TypedStreamArchive({"\xEF\xBF\xBC", {}, false});
    // The first six entries follow the Message enum. The five reactions after them must not show
    // up as messages of their own. Ann's reactions at 8 and 9 are expected to cancel, leaving Bo's
    // as the only reaction on kOwnInGroup. The last reaction aims at index 999, which no message
    // has.
    store.messages = {bodyOnly,
                      Text(0, std::nullopt, "Hi Ann", 2),
                      Text(1, kBo, "Group hello", 3),
                      Text(1, std::nullopt, "Own in group", 4),
                      picture,
                      Text(2, kAnn, "Named group", 6),
                      Reaction(1, kBo, 2000, kOwnInGroup, 7),
                      Reaction(1, kAnn, 2001, kOwnInGroup, 8),
                      Reaction(1, kAnn, 3001, kOwnInGroup, 9),  // Ann takes her like back
                      Reaction(1, std::nullopt, 2003, kBoInGroup, 10),
                      Reaction(1, kBo, 2002, 999, 11)};  // its target is not in the store
    // Both attachments belong to the picture message. The first has a transfer name and a
    // backed-up file; the second has neither, so its file name must come from the stored path.
    store.attachments = {
        {kStrangerPicture, std::string("~/") + kPicturePath, "image/heic", "IMG_0001.HEIC"},
        {kStrangerPicture, "~/Library/SMS/Attachments/cd/02/Voice.caf", "audio/x-caf",
         std::nullopt}};
    // iOS 14 stores stop here. The three extra messages in Ann's chat, and the emoji reaction,
    // appear only for later shapes.
    if (shape == MessageStoreShape::kIos14) return store;
    StoreMessage edited = Text(0, std::nullopt, "Fixed text", 12);
    // Edited one second after sending but keeping its text, so it is expected to show as edited
    // and not unsent.
    edited.dateEdited = edited.date + kSecond;
    // As devices leave an unsent message: no text, an edit date, the part listed as unsent.
    StoreMessage unsent = Text(0, std::nullopt, "", 13);
    unsent.text = std::nullopt;
    unsent.dateEdited = unsent.date + kSecond;
    unsent.summaryInfo = UnsentSummaryInfo();
    // Retracted instead of edited-and-listed, and still expected to count as unsent.
    StoreMessage retracted = Text(0, kAnn, "", 14);
    retracted.text = std::nullopt;
    retracted.dateRetracted = retracted.date + kSecond;
    store.messages.insert(store.messages.end(), {edited, unsent, retracted});
    // Only the newest shape adds the emoji reaction, which sits on the named group's only text.
    if (shape == MessageStoreShape::kIos16) return store;
    StoreMessage party = Reaction(2, kBo, 2006, kNamedGroup, 15);
    party.emoji = "\xF0\x9F\x8E\x89";
    store.messages.push_back(party);
    return store;
}

AddressBookRows Book() {
    AddressBookRows book;
    book.persons.resize(2);
    book.persons[0].rowid = 1;
    book.persons[0].first = "Ann";
    book.persons[0].last = "Lee";
    book.persons[1].rowid = 2;
    book.persons[1].first = "Bo";
    book.persons[1].last = "Ng";
    // Ann's number is stored formatted, yet the tests expect "Ann Lee" for kAnn, so the lookup
    // must match it despite the spaces, brackets and dashes. The stranger has no entry and stays
    // unnamed.
    book.multiValues = {{1, 1, kAbPhone, StandardLabel("Mobile"), "+1 (555) 010-2000"},
                        {2, 2, kAbEmail, StandardLabel("Home"), kBo}};
    return book;
}

// Collects the "text" of every message of a chat, in the order the content lists them.
std::vector<std::string> Texts(plist_t chat) {
    std::vector<std::string> texts;
    plist_t messages = plist_dict_get_item(chat, "message");
    for (uint32_t i = 0; i < plist_array_get_size(messages); ++i) {
        texts.push_back(DictString(plist_array_get_item(messages, i), "text"));
    }
    return texts;
}

plist_t MessageAt(plist_t chat, uint32_t index) {
    return plist_array_get_item(plist_dict_get_item(chat, "message"), index);
}

// "kind/emoji/sender/name/type" of each reaction.
std::vector<std::string> Reactions(plist_t message) {
    std::vector<std::string> seen;
    plist_t reactions = plist_dict_get_item(message, "reactions");
    for (uint32_t i = 0; i < plist_array_get_size(reactions); ++i) {
        plist_t r = plist_array_get_item(reactions, i);
        seen.push_back(DictString(r, "kind") + "/" + DictString(r, "emoji") + "/" +
                       DictString(r, "sender") + "/" + DictString(r, "sender_name") + "/" +
                       std::to_string(DictUInt(r, "type")));
    }
    return seen;
}

std::vector<std::string> Participants(plist_t chat) {
    std::vector<std::string> seen;
    plist_t participants = plist_dict_get_item(chat, "participants");
    for (uint32_t i = 0; i < plist_array_get_size(participants); ++i) {
        plist_t p = plist_array_get_item(participants, i);
        seen.push_back(DictString(p, "phone") + "=" + DictString(p, "name"));
    }
    return seen;
}

class MessageStoreTest : public ::testing::TestWithParam<MessageStoreShape> {
protected:
    // Builds a fresh backup on each call, holding the shape's message store, the picture's
    // backed-up copy and the address book. It then returns the messages content of that backup's
    // analysis.
    PlistPtr Read() {
        BackupBuilder backup(root_.Path(), "b", ManifestFormat::kDb);
        AddMessageStore(backup, Store(GetParam()));
        backup.AddFile("MediaDomain", kPicturePath, "heic!");
        const std::string book = root_.Path() + "book.sqlitedb";
        WriteAddressBook(book, Book());
        backup.AddFileFrom("HomeDomain", kAddressBookPath, book);
        backup.Finish();
        // Kept in the fixture rather than as a local, so the analysis lives on after Read returns,
        // for the rest of the test.
        analyzed_ = std::make_unique<AnalyzedBackup>(backup.Path());
        return analyzed_->Content(kContentMessages);
    }

    TempDir root_;
    // Pins the time zone to UTC for the fixture's life, so dates in the content do not depend on
    // the host.
    ScopedTimeZone utc_{"UTC"};
    std::unique_ptr<AnalyzedBackup> analyzed_;
};

TEST_P(MessageStoreTest, EveryChatWithItsMembersAndTexts) {
    const PlistPtr chats = Read();
    ASSERT_EQ(3u, ArraySize(chats));
    plist_t ann = Item(chats, 0);
    plist_t group = Item(chats, 1);
    plist_t trip = Item(chats, 2);

    EXPECT_EQ(kAnn, DictString(ann, "id"));
    EXPECT_EQ(kAnn, DictString(ann, "phone"));
    EXPECT_EQ("Ann Lee", DictString(ann, "another"));
    EXPECT_EQ(0, DictUInt(ann, "group"));
    EXPECT_EQ((std::vector<std::string>{"+15550102000=Ann Lee"}), Participants(ann));
    std::vector<std::string> annTexts = {"Hello from Ann", "Hi Ann"};
    if (GetParam() != MessageStoreShape::kIos14) {
        annTexts.insert(annTexts.end(), {"Fixed text", "", ""});
    }
    EXPECT_EQ(annTexts, Texts(ann));
    EXPECT_EQ("", DictString(MessageAt(ann, 0), "sender"));  // one-to-one: the chat says who

    EXPECT_EQ("chat900", DictString(group, "id"));
    EXPECT_EQ(1, DictUInt(group, "group"));
    // The unnamed group's title lists each member's book name where there is one and the bare
    // handle otherwise, in member order.
    EXPECT_EQ("Ann Lee, Bo Ng, +447700900123", DictString(group, "another"));
    EXPECT_EQ("+15550102000, bo@example.com, +447700900123", DictString(group, "phone"));
    EXPECT_EQ((std::vector<std::string>{"+15550102000=Ann Lee", "bo@example.com=Bo Ng",
                                        "+447700900123="}),
              Participants(group));
    // Reactions are no messages of their own.
    EXPECT_EQ((std::vector<std::string>{"Group hello", "Own in group", "\xEF\xBF\xBC"}),
              Texts(group));
    const struct {
        uint32_t index;
        const char* sender;
        const char* name;
        uint64_t type;
    } senders[] = {{0, kBo, "Bo Ng", 0}, {1, "", "", 1}, {2, kStranger, "", 0}};
    for (const auto& s : senders) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(s.sender, DictString(MessageAt(group, s.index), "sender"));
        EXPECT_EQ(s.name, DictString(MessageAt(group, s.index), "sender_name"));
        EXPECT_EQ(s.type, DictUInt(MessageAt(group, s.index), "type"));
    }

    EXPECT_EQ("Trip", DictString(trip, "another"));
    EXPECT_EQ((std::vector<std::string>{"Named group"}), Texts(trip));
}

TEST_P(MessageStoreTest, ReactionsSitOnTheirTargetsWithRemovalsApplied) {
    const PlistPtr chats = Read();
    ASSERT_EQ(3u, ArraySize(chats));
    plist_t group = Item(chats, 1);
    // The owner's own reaction on Bo's text: no emoji, sender or name, and type 1.
    EXPECT_EQ((std::vector<std::string>{"laugh///" "/1"}), Reactions(MessageAt(group, 0)));
    EXPECT_EQ((std::vector<std::string>{"love//bo@example.com/Bo Ng/0"}),
              Reactions(MessageAt(group, 1)));
    // Nothing reacted to the picture, so its list stays empty.
    EXPECT_TRUE(Reactions(MessageAt(group, 2)).empty());
    std::vector<std::string> party;
    if (GetParam() == MessageStoreShape::kIos18) {
        party = {"emoji/\xF0\x9F\x8E\x89/bo@example.com/Bo Ng/0"};
    }
    // Earlier shapes store no emoji reaction, so the named group's text has none there.
    EXPECT_EQ(party, Reactions(MessageAt(Item(chats, 2), 0)));
}

TEST_P(MessageStoreTest, AttachmentsWithTheirBackedUpCopies) {
    const PlistPtr chats = Read();
    ASSERT_EQ(3u, ArraySize(chats));
    plist_t attachments = plist_dict_get_item(MessageAt(Item(chats, 1), 2), "attachments");
    ASSERT_EQ(2u, plist_array_get_size(attachments));
    plist_t present = plist_array_get_item(attachments, 0);
    // The key order is compared as well, not just the values.
    EXPECT_EQ((std::vector<std::string>{"file_name", "mime_type", "path", "size", "query_path"}),
              DictKeys(present));
    EXPECT_EQ("IMG_0001.HEIC", DictString(present, "file_name"));
    EXPECT_EQ("image/heic", DictString(present, "mime_type"));
    EXPECT_EQ(kPicturePath, DictString(present, "query_path"));
    EXPECT_EQ(5, DictUInt(present, "size"));
    // "path" names an extracted copy of the backed-up file; its five bytes also give the size of
    // 5.
    EXPECT_EQ("heic!", ReadFile(DictString(present, "path")));
    plist_t absent = plist_array_get_item(attachments, 1);
    EXPECT_EQ("Voice.caf", DictString(absent, "file_name"));  // no transfer name: the stored one
    EXPECT_EQ("", DictString(absent, "path"));
    EXPECT_EQ(0, DictUInt(absent, "size"));
    // Bo's text owns neither attachment, so its list comes out empty.
    EXPECT_EQ(0u, plist_array_get_size(
                      plist_dict_get_item(MessageAt(Item(chats, 1), 0), "attachments")));
}

TEST_P(MessageStoreTest, EditedAndUnsentMarks) {
    const PlistPtr chats = Read();
    ASSERT_EQ(3u, ArraySize(chats));
    plist_t ann = Item(chats, 0);
    std::vector<std::string> marks;
    for (uint32_t i = 0; i < plist_array_get_size(plist_dict_get_item(ann, "message")); ++i) {
        // Each mark is the edited flag followed by the unsent flag, e.g. "10" for a message that
        // was only edited.
        marks.push_back(std::to_string(DictUInt(MessageAt(ann, i), "edited")) +
                        std::to_string(DictUInt(MessageAt(ann, i), "unsent")));
    }
    std::vector<std::string> expected = {"00", "00"};
    // The edited message gives "10". The unsent one, though it also has an edit date, gives "01",
    // as does the retracted one.
    if (GetParam() != MessageStoreShape::kIos14) expected.insert(expected.end(), {"10", "01", "01"});
    EXPECT_EQ(expected, marks);
}

std::string ShapeName(const ::testing::TestParamInfo<MessageStoreShape>& param) {
    switch (param.param) {
        case MessageStoreShape::kIos14: return "Ios14";
        case MessageStoreShape::kIos16: return "Ios16";
        case MessageStoreShape::kIos18: return "Ios18";
    }
    // Reached only for a value outside the three listed shapes.
    return "";
}

// Runs every TEST_P above once per shape, with test names taken from ShapeName.
INSTANTIATE_TEST_SUITE_P(Shapes, MessageStoreTest,
                         ::testing::Values(MessageStoreShape::kIos14, MessageStoreShape::kIos16,
                                           MessageStoreShape::kIos18),
                         ShapeName);

// Plain SMS rows of the older layout have an address and no madrid handle: they join the chat of
// their address, or make one of their own, in date order.
TEST(OlderMessageStoreTest, PlainSmsRowsJoinTheirConversations) {
    TempDir root;
    ScopedTimeZone utc("UTC");
    SmsDbRows rows;
    rows.layout = SmsLayout::kMadrid;
    const auto row = [](const char* handle, const char* text, int64_t date, bool fromMe,
                        bool plain) {
        SmsMessageRow m;
        m.handle = handle;
        m.text = text;
        m.date = date;
        m.isFromMe = fromMe;
        m.plainSms = plain;
        return m;
    };
    // Rows with plain false are iMessages. Of the two plain SMS rows, one goes to the same address
    // as the iMessages and one to an address of its own.
    rows.messages = {row("+44 20-7", "imessage", 300000000, false, false),
                     row("+44 20-7", "sms in", 300000001, false, true),
                     row("+1999", "sms out", 300000002, true, true),
                     row("+44 20-7", "imessage out", 300000003, true, false)};
    BackupBuilder backup(root.Path(), "b", ManifestFormat::kDb);
    AddSmsDb(backup, "HomeDomain", rows);
    backup.Finish();
    AnalyzedBackup analyzed(backup.Path());
    const PlistPtr chats = analyzed.Content(kContentMessages);
    // The plain row to the shared address joins that conversation instead of making a second one,
    // which leaves two chats.
    ASSERT_EQ(2u, ArraySize(chats));
    EXPECT_EQ("+1999", DictString(Item(chats, 0), "id"));
    EXPECT_EQ("+1999", DictString(Item(chats, 0), "phone"));
    EXPECT_EQ((std::vector<std::string>{"sms out"}), Texts(Item(chats, 0)));
    EXPECT_EQ(1, DictUInt(MessageAt(Item(chats, 0), 0), "type"));
    // The shared conversation is identified as "1", not by its handle, and holds all three of its
    // rows in date order.
    EXPECT_EQ("1", DictString(Item(chats, 1), "id"));
    EXPECT_EQ((std::vector<std::string>{"imessage", "sms in", "imessage out"}),
              Texts(Item(chats, 1)));
    // The joined plain row is marked as SMS and, not being from me, has type 0.
    EXPECT_EQ("SMS", DictString(MessageAt(Item(chats, 1), 1), "service"));
    EXPECT_EQ(0, DictUInt(MessageAt(Item(chats, 1), 1), "type"));
}

}  // namespace
