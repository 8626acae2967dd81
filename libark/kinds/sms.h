#ifndef LIBARK_KINDS_SMS_H
#define LIBARK_KINDS_SMS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "background_release.h"
#include "kind.h"
#include "libark.h"

class Contact;
class NumberNames;
class SqliteRow;

// One conversation of a message database.
class Chat : public VoBase {
public:
    struct Attachment {
        std::string fileName;  // as sent, e.g. IMG_0042.HEIC
        std::string mimeType;
        std::string path;       // the backed-up copy; "" when the backup lacks it
        uint64_t size = 0;      // of the backed-up copy
        std::string queryPath;  // inside the device's home
    };

    struct Reaction {
        std::string kind;   // see message_reaction.h
        std::string emoji;  // the emoji of an "emoji" reaction
        std::string sender;  // number or address; "" for the owner
        std::string senderName;
        int32_t type = 0;  // 1 by the owner, 0 by someone else
    };

    struct Message {
        std::string country;
        std::string service;
        std::string text;
        std::string date;
        int32_t type = 0;  // 1 sent by the owner, 0 received
        // Read from stores that join messages to chats; empty or false otherwise.
        std::string sender;  // number or address of the sender of a received group message
        std::string senderName;
        bool edited = false;
        bool unsent = false;
        std::vector<Attachment> attachments;
        std::vector<Reaction> reactions;
    };

    struct Participant {
        std::string phone;
        std::string name;  // "" when the address book does not know the number
    };

    std::string id;                 // the database's conversation key
    std::string phone;              // the other party, without "-" and white space
    std::string another;            // the other party's name from the address book, "" when unknown
    std::vector<Message> messages;  // in query order
    bool group = false;
    std::string displayName;                // a group's own name, "" when none was given
    std::vector<Participant> participants;  // the other members, in the store's order
};

struct StoreReading;

// The device's messages, grouped into conversations and named from the address book. Read
// afresh at every request.
class Sms : public Kind {
public:
    // Byte-wise key order; looked up without building a key string per row.
    using ChatMap = std::map<std::string, std::unique_ptr<Chat>, std::less<>>;

    Sms() = default;
    ~Sms() override = default;
    Sms(const Sms&) = delete;
    Sms& operator=(const Sms&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void SetContact(Contact* contact) { contact_ = contact; }

private:
    void AddSmsList(void* device, ChatMap* map, const std::string& path, plist_t array);
    // Messages joined to their chats, with senders, attachments, reactions and edit marks;
    // false when the store lacks the join tables and nothing was read.
    bool ReadJoinedStore(const BackupDevice* device, ChatMap* map, const std::string& path);
    static bool MessageCallback(ChatMap* map, const SqliteRow& row);
    static bool MadridMessageCallback(ChatMap* map, const SqliteRow& row);
    void NameChats(void* device, const ChatMap& map);
    // Releases the messages it converts, in the background.
    void ConvertToPlist(ChatMap* map, plist_t array);

    std::vector<std::unique_ptr<ChatMap>> maps_;  // one per database of the last request
    BackgroundRelease released_;  // what a read is done with: its spent rows, maps and messages
    Contact* contact_ = nullptr;  // not owned
};

#endif
