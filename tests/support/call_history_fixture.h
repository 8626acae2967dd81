#ifndef QUILLMARK_TESTS_SUPPORT_CALL_HISTORY_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_CALL_HISTORY_FIXTURE_H

// The device's call logs: the older Library/CallHistory/call_history.db (a call table, seconds
// since 1970) and the newer Library/CallHistoryDB/CallHistory.storedata (ZCALLRECORD, seconds
// since 2001), the latter with or without the later service provider and location columns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct OldCallRow {
    std::optional<std::string> name{};
    std::optional<std::string> address{};
    std::optional<int64_t> date{};              // seconds since 1970-01-01 UTC
    std::optional<int64_t> flags = int64_t{4};  // 4 incoming, 5 outgoing
    std::optional<int64_t> duration{};          // seconds
    std::optional<std::string> countryCode{};
    std::optional<std::string> networkCode{};
};

struct CallRecordRow {
    std::optional<std::string> name{};
    std::optional<std::string> address{};
    std::optional<double> date{};                    // seconds since 2001-01-01 UTC
    std::optional<int64_t> originated = int64_t{0};  // 0 incoming, 1 outgoing
    std::optional<double> duration{};                // seconds
    std::optional<std::string> isoCountryCode{};
    std::optional<std::string> serviceProvider{};  // written only with kWithProvider
    std::optional<std::string> location{};         // likewise
    std::optional<int64_t> callType = int64_t{1};  // 1 phone, 8 FaceTime video, 16 audio, 0 app
    std::optional<int64_t> answered = int64_t{1};
    // The others of a group call, as ZHANDLE rows joined to the call (kWithProvider only).
    std::vector<std::string> participants{};
};

enum class CallStoreColumns { kWithoutProvider, kWithProvider };

// Each creates the database at path (replacing any file) in one transaction.
void WriteCallHistoryDb(const std::string& path, const std::vector<OldCallRow>& rows);
void WriteCallHistoryStore(const std::string& path, const std::vector<CallRecordRow>& rows,
                           CallStoreColumns columns);

}  // namespace testsupport

#endif
