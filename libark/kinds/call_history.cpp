#include "call_history.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "contact.h"
#include "date_text.h"
#include "kind_support.h"
#include "number_names.h"
#include "parallel_build.h"
#include "ranged_read.h"
#include "read_context.h"
#include "table_columns.h"

namespace {

const char* const kCallSql =
    "select name,address,date,flags,duration,country_code,network_code from call";
const char* const kCallRecordIos9Sql =
    "select zname,zaddress,zdate,zoriginated,zduration,ziso_country_code,null,null from "
    "zcallrecord  order by zdate desc";

enum RecordColumn {
    kName,
    kAddress,
    kDate,
    kOriginated,
    kDuration,
    kCountryCode,
    kProvider,
    kLocation,
    kCallType,
    kAnswered,
    kRecordKey,  // Z_PK, to find the call's participants by
    kRecordColumnCount
};

const struct {
    int64_t type;
    const char* name;
} kCallKinds[] = {
    {0, "App"},  // a call through another app; the provider names it
    {1, "Phone"},
    {8, "FaceTime Video"},
    {16, "FaceTime Audio"},
};

const char* CallKindName(const SqliteRow& row) {
    if (row.IsNull(kCallType)) return "";
    for (const auto& kind : kCallKinds) {
        if (row.Int64(kCallType) == kind.type) return kind.name;
    }
    return "";
}

// Participants come joined by the unit separator, which no address holds.
constexpr char kParticipantSeparator = '\x1F';

std::vector<std::string> SplitParticipants(const std::string& joined) {
    std::vector<std::string> list;
    size_t start = 0;
    while (start < joined.size()) {
        size_t end = joined.find(kParticipantSeparator, start);
        if (end == std::string::npos) end = joined.size();
        list.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

std::string JoinedText(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// The join table of group calls and their handles is named after entity numbers
// ("Z_2REMOTEPARTICIPANTHANDLES"), which differ between stores: it is found by its ending.
// Devices keep that table without an index, so it is read once, grouped by call, beside the
// calls. Names within a call stay in handle order. Empty when the store has no such table.
std::string ParticipantsSql(SqliteDb& db) {
    // table_list, not sqlite_master: statements may read only the database's own tables.
    std::string table;
    const std::string ending = "REMOTEPARTICIPANTHANDLES";
    db.ForEachRow("PRAGMA main.table_list", [&table, &ending](const SqliteRow& row) {
        const std::string name = ColumnText(row, 1);
        if (ColumnText(row, 2) != "table" || name.size() <= ending.size() + 2 ||
            name.compare(0, 2, "Z_") != 0 ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
            return true;
        }
        table = name;
        return false;
    });
    if (table.empty() || TableColumns(db, "ZHANDLE").count("ZVALUE") == 0) return {};
    std::string calls, handles;
    for (const std::string& column : TableColumns(db, table)) {
        const auto endsWith = [&column](const std::string& end) {
            return column.size() > end.size() &&
                   column.compare(column.size() - end.size(), end.size(), end) == 0;
        };
        if (endsWith("REMOTEPARTICIPANTCALLS")) calls = column;
        if (endsWith("REMOTEPARTICIPANTHANDLES")) handles = column;
    }
    if (calls.empty() || handles.empty()) return {};
    return "SELECT c, group_concat(v, char(31)) FROM (SELECT j.\"" + calls +
           "\" AS c, h.ZVALUE AS v FROM \"" + table + "\" AS j JOIN ZHANDLE AS h ON h.Z_PK = j.\"" +
           handles + "\" WHERE h.ZVALUE IS NOT NULL AND j.\"" + calls +
           "\" IS NOT NULL ORDER BY c, h.Z_PK) GROUP BY c";
}

// Each group call's participants, joined by the separator, by the call's Z_PK.
using ParticipantsByCall = std::unordered_map<int64_t, std::string>;

ParticipantsByCall ReadParticipants(const std::string& path) {
    ParticipantsByCall byCall;
    const std::string sql = StatementFor(path, ParticipantsSql);
    if (sql.empty()) return byCall;
    QueryDatabase(path, {sql.c_str()}, [&byCall](const SqliteRow& row) {
        byCall.emplace(row.Int64(0), ColumnText(row, 1));
        return true;
    });
    return byCall;
}

// The newer store's calls for the columns it has (provider and location came with iOS 10, the
// call kind and the answered flag later), without condition or order.
std::string CallRecordSql(SqliteDb& db) {
    const std::set<std::string> r = TableColumns(db, "ZCALLRECORD");
    return "SELECT r.ZNAME, r.ZADDRESS, r.ZDATE, r.ZORIGINATED, r.ZDURATION, r.ZISO_COUNTRY_CODE, " +
           ColumnOr(r, "r", "ZSERVICE_PROVIDER", "NULL") + ", " +
           ColumnOr(r, "r", "ZLOCATION", "NULL") + ", " + ColumnOr(r, "r", "ZCALLTYPE", "NULL") +
           ", " + ColumnOr(r, "r", "ZANSWERED", "NULL") + ", " + ColumnOr(r, "r", "Z_PK", "NULL") +
           " FROM ZCALLRECORD AS r";
}

// The calls, newest first, of those that meet condition ("" for all).
std::string OrderedCalls(const std::string& records, const std::string& condition) {
    return records + (condition.empty() ? "" : " WHERE " + condition) + " ORDER BY r.ZDATE DESC";
}

// The dates in the order the calls are read, to cut them into ranges by.
const char* const kCallDatesSql = "SELECT ZDATE FROM ZCALLRECORD ORDER BY ZDATE DESC";

// Stores this large are read in ranges of dates side by side.
constexpr size_t kRangedCalls = 10000;

// Below this many calls a thread costs more than it saves.
constexpr size_t kCallsPerChunk = 256;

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

// CallHistory.storedata counts seconds since 2001, with a fraction that is dropped. Runs on
// the build workers when the store is read in ranges.
std::unique_ptr<Call> CallOfRecord(const SqliteRow& row, const ParticipantsByCall& participants) {
    auto call = std::make_unique<Call>();
    call->name = ColumnText(row, 0);
    call->address = ColumnText(row, 1);
    call->date = TakeText(Convert2001GMTtoDate(ColumnInt32(row, 2)));
    call->type = OriginatedType(row, 3);
    call->duration = DurationText(row.Int64(4));
    call->countryCode = ColumnText(row, 5);
    call->networkCode = ColumnText(row, 6);
    call->location = ColumnText(row, 7);
    if (row.ColumnCount() >= kRecordColumnCount) {
        call->callKind = CallKindName(row);
        // Only an incoming call can be missed; stores without the flag say nothing of it.
        call->missed = !row.IsNull(kAnswered) && row.Int64(kAnswered) == 0 &&
                       !row.IsNull(kOriginated) && row.Int64(kOriginated) == 0;
        const auto found = row.IsNull(kRecordKey) ? participants.end()
                                                   : participants.find(row.Int64(kRecordKey));
        if (found != participants.end()) {
            call->participantList = SplitParticipants(found->second);
            call->participants = JoinedText(call->participantList);
            call->participantNames = call->participants;
        }
    }
    return call;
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
    const ParticipantsByCall none;
    auto onRow = [this, &none](const SqliteRow& row) {
        calls_.push_back(CallOfRecord(row, none));
        return true;
    };
    if (QueryDatabase(path, {kCallRecordIos9Sql}, onRow)) NameCalls(device);
}

// The statement is written for the columns the store has; a store it cannot read is read
// with the iOS 9 statement rather than lost. A large store is read in ranges side by side.
void CallHistory::AddCallHistoryStoreListiOS10(void* device, const std::string& path) {
    // Empty when the store does not open; the query then says why.
    const std::string records = StatementFor(path, CallRecordSql);
    const ParticipantsByCall participants = ReadParticipants(path);
    bool complete = false;
    const auto read = [&] {
        if (ReadRecordsInRanges(path, records, participants, &complete)) return;
        const std::string newest = records.empty() ? records : OrderedCalls(records, "");
        auto onRow = [this, &participants](const SqliteRow& row) {
            calls_.push_back(CallOfRecord(row, participants));
            return true;
        };
        complete = QueryDatabase(path, {newest.c_str(), kCallRecordIos9Sql}, onRow);
    };
    // The calls are named from the address book's numbers, indexed while the store is read.
    Contact* contact = VoCheckAlive(contact_) ? contact_ : nullptr;
    if (contact != nullptr) contact->ReadAddressBooks(device);
    const auto indexNumbers = [contact] {
        if (contact != nullptr) contact->IndexNumbers();
    };
    RunBeside(indexNumbers, read);
    if (complete) NameCalls(device);
}

// False when the store is not worth cutting or its index does not allow it; otherwise the
// calls of the ranges are added in order, and *complete says whether every range was read.
bool CallHistory::ReadRecordsInRanges(const std::string& path, const std::string& records,
                                      const ParticipantsByCall& participants, bool* complete) {
    if (records.empty()) return false;
    RangedRead read{path, kCallDatesSql, "r.ZDATE", kRangedCalls,
                    [&records](const std::string& range) { return OrderedCalls(records, range); }};
    read.descending = true;
    read.valuesTable = "ZCALLRECORD";
    read.valuesColumn = "ZDATE";
    const std::vector<std::string> ranges = RangeConditions(read);
    if (ranges.empty()) return false;
    const auto decode = [&participants](const SqliteRow& row) {
        return CallOfRecord(row, participants);
    };
    for (auto& range : ReadRangeRows<std::unique_ptr<Call>>(read, ranges, decode, complete)) {
        for (auto& call : range) calls_.push_back(std::move(call));
    }
    return true;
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

namespace {

void NameParticipants(NumberNames* names, Call* call) {
    if (call->participantList.empty()) return;
    std::vector<std::string> shown;
    for (const std::string& participant : call->participantList) {
        const char* name = names->Of(participant);
        shown.push_back(name != nullptr ? name : participant);
    }
    call->participantNames = JoinedText(shown);
    call->participantList.clear();
}

}  // namespace

// The address book does not change while the object lives, so a call that found no name once
// would find none again: only calls added since the last naming are looked up. The lookups run
// on the build workers, each chunk of calls with its own memory of names; a cancelled naming
// starts again from the same call next time, and naming a call twice changes nothing.
void CallHistory::NameCalls(void* device) {
    if (!VoCheckAlive(contact_)) return;
    contact_->PrepareNameLookups(device);
    const size_t from = namedUpTo_;
    ForEachChunk(calls_.size() - from, kCallsPerChunk, [this, device, from](size_t begin, size_t end) {
        NumberNames names(contact_, device);
        for (size_t i = from + begin; i < from + end; ++i) {
            Call* call = calls_[i].get();
            NameParticipants(&names, call);
            if (!call->name.empty()) continue;
            if (const char* name = names.Of(call->address)) call->name = name;
        }
    });
    if (!ReadCancelled()) namedUpTo_ = calls_.size();
}

plist_t CallHistory::ConvertToPlist() const {
    if (calls_.empty()) return nullptr;
    plist_t array = plist_new_array();
    AppendInParallel(array, calls_.size(), kCallsPerChunk, [this](size_t index) -> plist_t {
        const Call* call = calls_[index].get();
        if (!VoCheckAlive(call)) return nullptr;
        return PlistDictBuilder()
            .String("name", call->name)
            .String("address", call->address)
            .String("date", call->date)
            .String("type", call->type)
            .String("duration", call->duration)
            .String("country_code", call->countryCode)
            .String("network_code", call->networkCode)
            .String("location", call->location)
            .String("call_kind", call->callKind)
            .UInt("missed", call->missed ? 1 : 0)
            .String("participants", call->participants)
            .String("participant_names", call->participantNames)
            .Take();
    });
    return array;
}
