#include "call_history.h"

#include <cstdint>
#include <memory>

#include "contact.h"
#include "date_text.h"
#include "kind_support.h"
#include "read_context.h"

namespace {

const char* const kCallSql =
    "select name,address,date,flags,duration,country_code,network_code from call";
const char* const kCallRecordIos9Sql =
    "select zname,zaddress,zdate,zoriginated,zduration,ziso_country_code,null,null from "
    "zcallrecord  order by zdate desc";
const char* const kCallRecordIos10Sql =
    "select zname,zaddress,zdate,zoriginated,zduration,ziso_country_code,zservice_provider,"
    "zlocation from zcallrecord  order by zdate desc";

// Old flags values: 4 incoming, 5 outgoing; anything else was shown as outgoing too.
constexpr int64_t kFlagsIncoming = 4;

// Durations are non-negative; a negative or oversized value must not wrap into a huge one.
std::string DurationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds > UINT32_MAX) seconds = UINT32_MAX;
    return TakeText(ConvertSecondsToTime(static_cast<uint32_t>(seconds)));
}

const char* OriginatedType(const SqliteRow& row, int column) {
    if (row.IsNull(column)) return "Unknown";
    switch (row.Int64(column)) {
        case 0:
            return "Incoming";
        case 1:
            return "Outgoing";
        default:
            return "Unknown";
    }
}

}  // namespace

plist_t CallHistory::FindContent(void* device, int) {
    if (!calls_.empty()) return ConvertToPlist();
    const auto* backup = static_cast<const BackupDevice*>(device);
    if (UsesManifestDb(backup)) {
        for (const std::string& path : KeyFilePaths(backup, DeviceFile::kCallHistoryStore)) {
            AddCallHistoryStoreListiOS10(device, path);
        }
    } else if (ManifestOf(backup) != nullptr) {
        for (const std::string& path : KeyFilePaths(backup, DeviceFile::kCallHistory)) {
            AddCallHistoryList(device, path);
        }
        for (const std::string& path : KeyFilePaths(backup, DeviceFile::kCallHistoryStore)) {
            AddCallHistoryStoreListiOS9(device, path);
        }
    }
    return ConvertToPlist();
}

void CallHistory::AddCallHistoryList(void* device, const std::string& path) {
    if (QueryDatabase(path, {kCallSql},
                      [this](const SqliteRow& row) { return CallCallback(row); })) {
        NameCalls(device);
    }
}

void CallHistory::AddCallHistoryStoreListiOS9(void* device, const std::string& path) {
    auto onRow = [this](const SqliteRow& row) { return CallRecordCallback(row); };
    if (QueryDatabase(path, {kCallRecordIos9Sql}, onRow)) NameCalls(device);
}

// A store without the provider and location columns is read with the shorter statement rather
// than lost.
void CallHistory::AddCallHistoryStoreListiOS10(void* device, const std::string& path) {
    auto onRow = [this](const SqliteRow& row) { return CallRecordCallback(row); };
    if (QueryDatabase(path, {kCallRecordIos10Sql, kCallRecordIos9Sql}, onRow)) NameCalls(device);
}

// call_history.db counts seconds since 1970.
bool CallHistory::CallCallback(const SqliteRow& row) {
    auto call = std::make_unique<Call>();
    call->name = ColumnText(row, 0);
    call->address = ColumnText(row, 1);
    call->date = TakeText(Convert1900GMTDate(ColumnInt32(row, 2)));
    call->type = row.Int64(3) == kFlagsIncoming ? "Incoming" : "Outgoing";
    call->duration = DurationText(row.Int64(4));
    call->countryCode = ColumnText(row, 5);
    call->networkCode = ColumnText(row, 6);
    calls_.push_back(std::move(call));
    return true;
}

// CallHistory.storedata counts seconds since 2001, with a fraction that is dropped.
bool CallHistory::CallRecordCallback(const SqliteRow& row) {
    auto call = std::make_unique<Call>();
    call->name = ColumnText(row, 0);
    call->address = ColumnText(row, 1);
    call->date = TakeText(Convert2001GMTtoDate(ColumnInt32(row, 2)));
    call->type = OriginatedType(row, 3);
    call->duration = DurationText(row.Int64(4));
    call->countryCode = ColumnText(row, 5);
    call->networkCode = ColumnText(row, 6);
    call->location = ColumnText(row, 7);
    calls_.push_back(std::move(call));
    return true;
}

// The address book does not change while the object lives, so a call that found no name once
// would find none again: only calls added since the last naming are looked up.
void CallHistory::NameCalls(void* device) {
    if (!VoCheckAlive(contact_)) return;
    for (; namedUpTo_ < calls_.size() && !ReadCancelled(); ++namedUpTo_) {
        Call* call = calls_[namedUpTo_].get();
        if (!call->name.empty()) continue;
        if (const char* name = contact_->FindNameByPhone(device, call->address.c_str())) {
            call->name = name;
        }
    }
}

plist_t CallHistory::ConvertToPlist() const {
    if (calls_.empty()) return nullptr;
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (const auto& call : calls_) {
        if (!VoCheckAlive(call.get())) continue;
        dict.String("name", call->name)
            .String("address", call->address)
            .String("date", call->date)
            .String("type", call->type)
            .String("duration", call->duration)
            .String("country_code", call->countryCode)
            .String("network_code", call->networkCode)
            .String("location", call->location)
            .AppendTo(array);
    }
    return array;
}
