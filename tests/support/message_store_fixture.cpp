/*
 * Writes an sms.db shaped like an iOS 14, 16 or 18 message store from a MessageStore description.
 * WriteMessageStore runs the schema and every insert in one transaction, in a fixed order: chats
 * with their member handles, then messages with their chat joins, then attachments. The order
 * matters because each step needs row ids the one before returned. Handles are created on first
 * mention and shared by id between chats and senders. AddMessageStore writes the file at the
 * backup's hashed location for HomeDomain's sms.db and records the entry.
 */
#include "message_store_fixture.h"

#include <plist/plist.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "row_inserter.h"
#include "sms_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

namespace testsupport {

namespace {

// Columns the base schema lacks, by the release that added them.
constexpr char kIos14Columns[] =
    "ALTER TABLE message ADD COLUMN associated_message_guid TEXT;"
    "ALTER TABLE message ADD COLUMN associated_message_type INTEGER DEFAULT 0;"
    "ALTER TABLE message ADD COLUMN associated_message_range_location INTEGER DEFAULT 0;"
    "ALTER TABLE message ADD COLUMN thread_originator_guid TEXT;";
// Schema adds these sets cumulatively, so a later shape also carries every earlier release's
// columns.
constexpr char kIos16Columns[] =
    "ALTER TABLE message ADD COLUMN date_edited INTEGER DEFAULT 0;"
    "ALTER TABLE message ADD COLUMN date_retracted INTEGER DEFAULT 0;"
    "ALTER TABLE message ADD COLUMN message_summary_info BLOB;";
constexpr char kIos18Columns[] =
    "ALTER TABLE message ADD COLUMN associated_message_emoji TEXT;";

constexpr int kGroupStyle = 43;
constexpr int kDirectStyle = 45;

// kIos14 gets only the iOS 14 columns, kIos16 adds the iOS 16 ones, and kIos18 adds both the iOS
// 16 and iOS 18 sets.
std::string Schema(MessageStoreShape shape) {
    std::string schema = SmsSchema(SmsLayout::kCurrent);
    schema += kIos14Columns;
    if (shape != MessageStoreShape::kIos14) schema += kIos16Columns;
    if (shape == MessageStoreShape::kIos18) schema += kIos18Columns;
    return schema;
}

// Reads the rowid of the row just inserted on the same connection, so nothing else may insert on
// db in between.
int64_t Insert(RowInserter& insert, sqlite3* db) {
    insert.Insert();
    return sqlite3_last_insert_rowid(db);
}

// Row ids of chats, and of handles by id.
struct Ids {
    std::vector<int64_t> chats;
    std::map<std::string, int64_t> handles;
};

// Chat guids are "chat-guid-" plus the chat's index. handleOf inserts a handle only the first time
// an id appears, so a person in two chats who also sends gets one handle row.
Ids WriteChats(sqlite3* db, const MessageStore& store) {
    RowInserter chat(db,
                     "insert into chat (guid,style,chat_identifier,service_name,display_name) "
                     "values (?,?,?,'iMessage',?)");
    RowInserter handle(db, "insert into handle (id,country,service) values (?,'us','iMessage')");
    RowInserter member(db, "insert into chat_handle_join (chat_id,handle_id) values (?,?)");
    Ids ids;
    const auto handleOf = [&](const std::string& id) {
        auto found = ids.handles.find(id);
        if (found == ids.handles.end()) {
            found = ids.handles.emplace(id, Insert(handle.Text(id), db)).first;
        }
        return found->second;
    };
    for (size_t i = 0; i < store.chats.size(); ++i) {
        const StoreChat& c = store.chats[i];
        // Bindings follow the placeholders: guid and style here, identifier and display name next;
        // service is fixed in the SQL.
        chat.Text("chat-guid-" + std::to_string(i)).Int(c.group ? kGroupStyle : kDirectStyle);
        ids.chats.push_back(Insert(chat.Text(c.identifier).Text(c.displayName), db));
        for (const std::string& id : c.members) member.Int(ids.chats.back()).Int(handleOf(id)).Insert();
    }
    for (const StoreMessage& m : store.messages) {
        // Senders outside every chat still need a handle row, because WriteMessages looks them up
        // with at(), which throws for an unknown id.
        if (m.sender) handleOf(*m.sender);
    }
    return ids;
}

// Columns and placeholders grow together per shape; WriteMessages must bind values in exactly this
// order.
std::string MessageSql(MessageStoreShape shape) {
    std::string columns =
        "guid,text,attributedBody,handle_id,service,date,is_from_me,associated_message_type,"
        "associated_message_guid";
    std::string values = "?,?,?,?,?,?,?,?,?";
    if (shape != MessageStoreShape::kIos14) {
        columns += ",date_edited,date_retracted,message_summary_info";
        values += ",?,?,?";
    }
    if (shape == MessageStoreShape::kIos18) {
        columns += ",associated_message_emoji";
        values += ",?";
    }
    return "insert into message (" + columns + ") values (" + values + ")";
}

std::vector<int64_t> WriteMessages(sqlite3* db, const MessageStore& store, const Ids& ids) {
    RowInserter message(db, MessageSql(store.shape).c_str());
    RowInserter join(db,
                     "insert into chat_message_join (chat_id,message_id,message_date) "
                     "values (?,?,?)");
    std::vector<int64_t> rowids;
    for (size_t i = 0; i < store.messages.size(); ++i) {
        const StoreMessage& m = store.messages[i];
        // Messages without a sender are the owner's: handle 0 and is_from_me 1.
        const int64_t handle = m.sender ? ids.handles.at(*m.sender) : 0;
        message.Text(StoreMessageGuid(i)).Text(m.text).Blob(m.body).Int(handle).Text(m.service);
        message.Int(m.date).Int(m.sender ? 0 : 1).Int(m.reactionType);
        std::optional<std::string> target;
        // A reaction names its target as "p:0/" plus the target's guid, so target 2 gives "p:0/" +
        // StoreMessageGuid(2); other messages get NULL.
        if (m.reactionType != 0) target = "p:0/" + StoreMessageGuid(m.target);
        message.Text(target);
        if (store.shape != MessageStoreShape::kIos14) {
            message.Int(m.dateEdited).Int(m.dateRetracted).Blob(m.summaryInfo);
        }
        if (store.shape == MessageStoreShape::kIos18) {
            // An empty emoji is stored as NULL rather than an empty string.
            message.Text(m.emoji.empty() ? std::nullopt : std::optional<std::string>(m.emoji));
        }
        rowids.push_back(Insert(message, db));
        // One join row for the main chat and one per alsoIn entry, all with the message's date; an
        // out-of-range chat index throws from at().
        join.Int(ids.chats.at(m.chat)).Int(rowids.back()).Int(m.date).Insert();
        for (size_t chat : m.alsoIn) {
            join.Int(ids.chats.at(chat)).Int(rowids.back()).Int(m.date).Insert();
        }
    }
    return rowids;
}

// Attachment guids are "attachment-guid-" plus the index; a.message indexes store.messages and is
// mapped to a row id through rowids.
void WriteAttachments(sqlite3* db, const MessageStore& store, const std::vector<int64_t>& rowids) {
    RowInserter attachment(db,
                           "insert into attachment (guid,filename,mime_type,transfer_name) "
                           "values (?,?,?,?)");
    RowInserter join(db,
                     "insert into message_attachment_join (message_id,attachment_id) values (?,?)");
    for (size_t i = 0; i < store.attachments.size(); ++i) {
        const StoreAttachment& a = store.attachments[i];
        attachment.Text("attachment-guid-" + std::to_string(i)).Text(a.fileName);
        const int64_t id = Insert(attachment.Text(a.mimeType).Text(a.transferName), db);
        join.Int(rowids.at(a.message)).Int(id).Insert();
    }
}

}  // namespace

std::string StoreMessageGuid(size_t index) {
    // Adding 100000000000 keeps the last group twelve digits long for small indexes: index 7 ends
    // in 100000000007.
    return "5F3C0A1E-0000-4000-8000-" + std::to_string(100000000000 + index);
}

void WriteMessageStore(const std::string& path, const MessageStore& store) {
    SqliteFile file(path);
    // The schema runs inside the transaction, so the tables and rows are committed together; an
    // exception before COMMIT leaves it uncommitted.
    file.Exec("BEGIN");
    file.Exec(Schema(store.shape));
    const Ids ids = WriteChats(file.Handle(), store);
    // WriteMessages is an argument, so it runs first and hands its message row ids to
    // WriteAttachments.
    WriteAttachments(file.Handle(), store, WriteMessages(file.Handle(), store, ids));
    file.Exec("COMMIT");
}

void AddMessageStore(BackupBuilder& backup, const MessageStore& store) {
    // The file's place in the backup comes from the SHA-1 key of domain and path; its directories
    // must exist before SQLite opens it.
    const std::string key = Sha1FileKey("HomeDomain", kSmsDbPath);
    const std::string file = backup.FilePathOfKey(key);
    MakeDirs(std::filesystem::path(file).parent_path().string());
    WriteMessageStore(file, store);
    backup.AddEntryWithoutFile("HomeDomain", kSmsDbPath);
}

// Builds a dict with "rp" holding [0] and an empty "otr" dict, then serializes it as a binary
// plist. The buffer plist_to_bin allocates is copied out and released with free, and plist_free
// releases the dict along with the items set into it.
std::string UnsentSummaryInfo() {
    plist_t dict = plist_new_dict();
    plist_t parts = plist_new_array();
    plist_array_append_item(parts, plist_new_uint(0));
    plist_dict_set_item(dict, "rp", parts);
    plist_dict_set_item(dict, "otr", plist_new_dict());
    char* bytes = nullptr;
    uint32_t size = 0;
    plist_to_bin(dict, &bytes, &size);
    std::string out(bytes, size);
    std::free(bytes);
    plist_free(dict);
    return out;
}

}  // namespace testsupport
