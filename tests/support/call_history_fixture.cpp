#include "call_history_fixture.h"

#include <string>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

const char* const kCallSchema =
    "CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, "
    "duration INTEGER, flags INTEGER, id INTEGER, name TEXT, country_code TEXT, "
    "network_code TEXT, read INTEGER, assisted INTEGER, face_time_data BLOB, "
    "originalAddress TEXT);";

// The Core Data store as first shipped; later devices added ZSERVICE_PROVIDER and ZLOCATION.
const char* const kCallRecordColumns =
    "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER, "
    "ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZFACE_TIME_DATA BLOB, "
    "ZNUMBER_AVAILABILITY INTEGER, ZORIGINATED INTEGER, ZREAD INTEGER, ZDATE TIMESTAMP, "
    "ZDURATION FLOAT, ZADDRESS VARCHAR, ZDEVICE_ID VARCHAR, ZISO_COUNTRY_CODE VARCHAR, "
    "ZNAME VARCHAR, ZUNIQUE_ID VARCHAR";
const char* const kProviderColumns = ", ZSERVICE_PROVIDER VARCHAR, ZLOCATION VARCHAR";
// Group calls join their handles through a table named after entity numbers; these differ from
// the ones a real store happened to use.
const char* const kHandleTables =
    "CREATE TABLE ZHANDLE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZTYPE INTEGER, ZNORMALIZEDVALUE VARCHAR, ZVALUE VARCHAR);"
    "CREATE TABLE Z_3REMOTEPARTICIPANTHANDLES (Z_3REMOTEPARTICIPANTCALLS INTEGER, "
    "Z_5REMOTEPARTICIPANTHANDLES INTEGER);";

std::string CallRecordSchema(CallStoreColumns columns) {
    std::string schema = "CREATE TABLE ZCALLRECORD (";
    schema += kCallRecordColumns;
    if (columns == CallStoreColumns::kWithProvider) schema += kProviderColumns;
    schema += ");CREATE INDEX ZCALLRECORD_ZDATE_INDEX ON ZCALLRECORD (ZDATE);";
    if (columns == CallStoreColumns::kWithProvider) schema += kHandleTables;
    return schema;
}

}  // namespace

void WriteCallHistoryDb(const std::string& path, const std::vector<OldCallRow>& rows) {
    SqliteFile file(path);
    file.Exec("BEGIN");
    file.Exec(kCallSchema);
    RowInserter insert(file.Handle(),
                       "insert into call (address,date,duration,flags,id,name,country_code,"
                       "network_code,read) values (?,?,?,?,-1,?,?,?,1)");
    for (const OldCallRow& row : rows) {
        insert.Text(row.address)
            .Int(row.date)
            .Int(row.duration)
            .Int(row.flags)
            .Text(row.name)
            .Text(row.countryCode)
            .Text(row.networkCode)
            .Insert();
    }
    file.Exec("COMMIT");
}

void WriteCallHistoryStore(const std::string& path, const std::vector<CallRecordRow>& rows,
                           CallStoreColumns columns) {
    const bool withProvider = columns == CallStoreColumns::kWithProvider;
    SqliteFile file(path);
    file.Exec("BEGIN");
    file.Exec(CallRecordSchema(columns));
    const char* sql = withProvider
                          ? "insert into ZCALLRECORD (Z_PK,Z_ENT,Z_OPT,ZANSWERED,ZCALLTYPE,"
                            "ZORIGINATED,ZREAD,ZDATE,ZDURATION,ZADDRESS,ZISO_COUNTRY_CODE,ZNAME,"
                            "ZUNIQUE_ID,ZSERVICE_PROVIDER,ZLOCATION) "
                            "values (?,2,1,?,?,?,1,?,?,?,?,?,?,?,?)"
                          : "insert into ZCALLRECORD (Z_PK,Z_ENT,Z_OPT,ZANSWERED,ZCALLTYPE,"
                            "ZORIGINATED,ZREAD,ZDATE,ZDURATION,ZADDRESS,ZISO_COUNTRY_CODE,ZNAME,"
                            "ZUNIQUE_ID) values (?,2,1,?,?,?,1,?,?,?,?,?,?)";
    RowInserter insert(file.Handle(), sql);
    int64_t unique = 0;
    int64_t handleKey = 0;
    for (const CallRecordRow& row : rows) {
        const int64_t callKey = unique + 1;
        if (withProvider) {
            RowInserter handle(file.Handle(),
                               "insert into ZHANDLE (Z_PK,Z_ENT,Z_OPT,ZTYPE,ZVALUE) "
                               "values (?,5,1,2,?)");
            RowInserter join(file.Handle(), "insert into Z_3REMOTEPARTICIPANTHANDLES values (?,?)");
            for (const std::string& participant : row.participants) {
                handle.Int(++handleKey).Text(participant).Insert();
                join.Int(callKey).Int(handleKey).Insert();
            }
        }
        insert.Int(callKey).Int(row.answered).Int(row.callType).Int(row.originated)
            .Real(row.date)
            .Real(row.duration)
            .Text(row.address)
            .Text(row.isoCountryCode)
            .Text(row.name)
            .Text("call-" + std::to_string(unique++));
        if (withProvider) insert.Text(row.serviceProvider).Text(row.location);
        insert.Insert();
    }
    file.Exec("COMMIT");
}

}  // namespace testsupport
