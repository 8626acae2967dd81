#ifndef QUILLMARK_TESTS_SUPPORT_MESSAGE_STORE_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_MESSAGE_STORE_FIXTURE_H

// sms.db as iOS 14, 16 and 18 write it: messages joined to chats (groups with several members,
// own messages with handle 0), texts in attributedBody, reactions as rows of their own,
// attachments through message_attachment_join, and from iOS 16 on edited and unsent rows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup_builder.h"

namespace testsupport {

enum class MessageStoreShape { kIos14, kIos16, kIos18 };

struct StoreChat {
    std::string identifier;            // chat_identifier, e.g. "+15550102000" or "chat123"
    std::vector<std::string> members;  // handle ids, in chat_handle_join order
    bool group = false;                // style 43, else 45
    std::string displayName;
};

struct StoreMessage {
    size_t chat = 0;                    // index into MessageStore::chats
    std::vector<size_t> alsoIn;         // more chats the message is joined to, as devices keep some
    std::optional<std::string> sender;  // handle id; none for the owner's messages
    std::optional<std::string> text;
    std::optional<std::string> body;  // attributedBody bytes
    int64_t date = 0;                 // nanoseconds since 2001
    std::string service = "iMessage";
    // A reaction: associated_message_type and the target message's index.
    int64_t reactionType = 0;
    size_t target = 0;
    std::string emoji;  // iOS 18 only
    // iOS 16 on.
    int64_t dateEdited = 0;
    int64_t dateRetracted = 0;
    std::optional<std::string> summaryInfo;  // message_summary_info bytes
};

struct StoreAttachment {
    size_t message = 0;
    std::string fileName;  // as stored, "~/Library/SMS/Attachments/..."
    std::optional<std::string> mimeType;
    std::optional<std::string> transferName;
};

struct MessageStore {
    MessageStoreShape shape = MessageStoreShape::kIos18;
    std::vector<StoreChat> chats;
    std::vector<StoreMessage> messages;
    std::vector<StoreAttachment> attachments;
};

// Guid of message i, as reactions name their targets.
std::string StoreMessageGuid(size_t index);

// Creates the database at path (replacing any file) in one transaction.
void WriteMessageStore(const std::string& path, const MessageStore& store);

// Writes the store into backup as HomeDomain's sms.db.
void AddMessageStore(BackupBuilder& backup, const MessageStore& store);

// A binary message_summary_info whose "rp" lists unsent part 0.
std::string UnsentSummaryInfo();

}  // namespace testsupport

#endif
