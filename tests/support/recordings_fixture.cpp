#include "recordings_fixture.h"

#include <algorithm>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

const char* RecordingsSchema() {
    return "CREATE TABLE ZRECORDING (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
           " ZFLAGS INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZCUSTOMLABEL VARCHAR,"
           " ZPATH VARCHAR, ZUNIQUEID VARCHAR);"
           "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR,"
           " Z_SUPER INTEGER, Z_MAX INTEGER);"
           "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255),"
           " Z_PLIST BLOB);";
}

void WriteRecordingsDb(const std::string& path, const std::vector<RecordingRow>& rows) {
    SqliteFile db(path);
    db.Exec(RecordingsSchema());
    db.Exec("BEGIN");
    RowInserter insert(db.Handle(),
                       "INSERT INTO ZRECORDING (Z_ENT, Z_OPT, ZFLAGS, ZDATE, ZDURATION,"
                       " ZCUSTOMLABEL, ZPATH) VALUES (1, 1, 0, ?, ?, ?, ?)");
    for (const RecordingRow& row : rows) {
        insert.Real(row.date).Real(row.duration).Text(row.label).Text(row.path).Insert();
    }
    db.Exec("INSERT INTO Z_PRIMARYKEY VALUES (1, 'Recording', 0, " + std::to_string(rows.size()) +
            ")");
    db.Exec("COMMIT");
}

void WriteCloudRecordingsDb(const std::string& path, const std::vector<CloudRecordingRow>& rows,
                            CloudRecordingsLayout layout) {
    const bool current = layout == CloudRecordingsLayout::kCurrent;
    SqliteFile db(path);
    db.Exec(std::string("CREATE TABLE ZCLOUDRECORDING (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, "
                        "Z_OPT INTEGER, ZFLAGS INTEGER, ZFOLDER INTEGER, ZDATE TIMESTAMP, "
                        "ZDURATION FLOAT, ZLOCALDURATION FLOAT, ZCUSTOMLABEL VARCHAR, "
                        "ZCUSTOMLABELFORSORTING VARCHAR, ZPATH VARCHAR, ZUNIQUEID VARCHAR") +
            (current ? ", ZENCRYPTEDTITLE VARCHAR, ZEVICTIONDATE TIMESTAMP" : "") + ");" +
            "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, "
            "Z_SUPER INTEGER, Z_MAX INTEGER);" +
            (current ? "CREATE TABLE ZFOLDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT "
                       "INTEGER, ZRANK INTEGER, ZENCRYPTEDNAME VARCHAR, ZUUID VARCHAR);"
                     : ""));
    std::vector<std::string> folders;  // ZFOLDER rows in order; Z_PK is the index + 1
    const auto folderKey = [&folders](const std::optional<std::string>& name) {
        std::optional<int64_t> key;
        if (!name) return key;
        auto found = std::find(folders.begin(), folders.end(), *name);
        if (found == folders.end()) found = folders.insert(folders.end(), *name);
        key = found - folders.begin() + 1;
        return key;
    };
    db.Exec("BEGIN");
    {
        RowInserter insert(db.Handle(),
                           current ? "INSERT INTO ZCLOUDRECORDING (Z_ENT, Z_OPT, ZFLAGS, ZDATE, "
                                     "ZDURATION, ZPATH, ZCUSTOMLABEL, ZENCRYPTEDTITLE, "
                                     "ZEVICTIONDATE, ZFOLDER) VALUES (2, 1, 0, ?, ?, ?, ?, ?, ?, ?)"
                                   : "INSERT INTO ZCLOUDRECORDING (Z_ENT, Z_OPT, ZFLAGS, ZDATE, "
                                     "ZDURATION, ZPATH, ZCUSTOMLABEL) VALUES (2, 1, 0, ?, ?, ?, ?)");
        for (const CloudRecordingRow& row : rows) {
            insert.Real(row.date).Real(row.duration).Text(row.path).Text(row.customLabel);
            if (current) {
                insert.Text(row.encryptedTitle).Real(row.evictionDate).Int(folderKey(row.folder));
            }
            insert.Insert();
        }
    }
    if (current) {
        RowInserter insert(db.Handle(),
                           "INSERT INTO ZFOLDER (Z_ENT, Z_OPT, ZRANK, ZENCRYPTEDNAME) VALUES (3, 1, "
                           "?, ?)");
        for (size_t i = 0; i < folders.size(); ++i) {
            insert.Int(static_cast<int64_t>(i)).Text(folders[i]).Insert();
        }
    }
    db.Exec("INSERT INTO Z_PRIMARYKEY VALUES (2, 'CloudRecording', 0, " +
            std::to_string(rows.size()) + ")");
    db.Exec("COMMIT");
}

}  // namespace testsupport
