#ifndef LIBARK_KINDS_CALL_HISTORY_H
#define LIBARK_KINDS_CALL_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kind.h"

class Contact;
class SqliteRow;

// One call, with texts ready for display.
class Call : public VoBase {
public:
    std::string name;
    std::string address;
    std::string date;
    std::string type;
    std::string duration;
    std::string countryCode;
    std::string networkCode;
    std::string location;
    // Known from the newer store only: "Phone", "FaceTime Video", "FaceTime Audio", "App".
    std::string callKind;
    bool missed = false;       // an incoming call nobody answered
    std::string participants;  // the others of a group call, ", " between them
    // The same in the same order, each by its address-book name where one is found.
    std::string participantNames;
    std::vector<std::string> participantList;  // participants one by one, for naming
};

// The device's call log: the older call_history.db and the newer CallHistory.storedata.
class CallHistory : public Kind {
public:
    CallHistory() = default;
    ~CallHistory() override = default;
    CallHistory(const CallHistory&) = delete;
    CallHistory& operator=(const CallHistory&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override {
        calls_.clear();
        namedUpTo_ = 0;
    }
    void SetContact(Contact* contact) { contact_ = contact; }

private:
    void AddCallHistoryList(void* device, const std::string& path);
    void AddCallHistoryStoreListiOS9(void* device, const std::string& path);
    void AddCallHistoryStoreListiOS10(void* device, const std::string& path);
    bool ReadRecordsInRanges(const std::string& path, const std::string& records,
                             const std::unordered_map<int64_t, std::string>& participants,
                             bool* complete);
    bool CallCallback(const SqliteRow& row);
    void NameCalls(void* device);
    plist_t ConvertToPlist() const;

    std::vector<std::unique_ptr<Call>> calls_;  // in the order read
    size_t namedUpTo_ = 0;        // calls before this index have been looked up already
    Contact* contact_ = nullptr;  // not owned
};

#endif
