#ifndef LIBARK_KINDS_SMS_H
#define LIBARK_KINDS_SMS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kind.h"

class Contact;
class SqliteRow;

// One conversation of a message database.
class Chat : public VoBase {
public:
    struct Message {
        std::string country;
        std::string service;
        std::string text;
        std::string date;
        int32_t type = 0;  // 1 sent by the owner, 0 received
    };

    std::string id;                 // the database's conversation key
    std::string phone;              // the other party, without "-" and white space
    std::string another;            // the other party's name from the address book, "" when unknown
    std::vector<Message> messages;  // in query order
};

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
    static bool MessageCallback(ChatMap* map, const SqliteRow& row);
    static bool MadridMessageCallback(ChatMap* map, const SqliteRow& row);
    void NameChats(void* device, const ChatMap& map);
    // Releases the messages it converts.
    static void ConvertToPlist(ChatMap* map, plist_t array);

    std::vector<std::unique_ptr<ChatMap>> maps_;  // one per database of the last request
    Contact* contact_ = nullptr;                  // not owned
};

#endif
