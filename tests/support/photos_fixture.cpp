/*
 * Writes a photo library database in one of three table layouts for tests. PhotosSchema and
 * InsertStatement pick the CREATE and INSERT text for a layout, with kAsset also taken as the
 * fallback after each switch. WritePhotosDb then binds each PhotoRow in the order those
 * placeholders expect, all inside one transaction.
 */
#include "photos_fixture.h"

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

const char* const kGenericAssetSchema =
    "CREATE TABLE ZGENERICASSET (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
    " ZKIND INTEGER, ZWIDTH INTEGER, ZHEIGHT INTEGER, ZDATECREATED TIMESTAMP,"
    " ZMODIFICATIONDATE TIMESTAMP, ZDIRECTORY VARCHAR, ZFILENAME VARCHAR, ZUUID VARCHAR,"
    " ZHIDDEN INTEGER, ZTRASHEDSTATE INTEGER, ZKINDSUBTYPE INTEGER);";

const char* const kPhotoSchema =
    "CREATE TABLE Photo (primaryKey INTEGER PRIMARY KEY, type INTEGER, title TEXT,"
    " captureTime REAL, width INTEGER, height INTEGER, userRating INTEGER, flagged INTEGER,"
    " thumbnailIndex INTEGER, orientation INTEGER, directory TEXT, filename TEXT,"
    " duration REAL, recordModDate REAL, savedAssetType INTEGER);";

const char* const kAssetSchema =
    "CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
    " ZKIND INTEGER, ZTRASHEDSTATE INTEGER, ZWIDTH INTEGER, ZHEIGHT INTEGER,"
    " ZDATECREATED TIMESTAMP, ZMODIFICATIONDATE TIMESTAMP, ZDIRECTORY VARCHAR,"
    " ZFILENAME VARCHAR, ZUUID VARCHAR, ZHIDDEN INTEGER, ZKINDSUBTYPE INTEGER);";

const char* InsertStatement(PhotosLayout layout) {
    switch (layout) {
        case PhotosLayout::kGenericAsset:
            // Z_ENT 3, Z_OPT 1 and ZKIND 0 are fixed; Z_PK is left out, so SQLite assigns the
            // integer primary key.
            return "INSERT INTO ZGENERICASSET (Z_ENT, Z_OPT, ZKIND, ZDIRECTORY, ZFILENAME, ZHIDDEN,"
                   " ZTRASHEDSTATE, ZKINDSUBTYPE) VALUES (3, 1, 0, ?, ?, ?, ?, ?)";
        case PhotosLayout::kPhoto:
            // The Photo table receives only type 0, directory and filename; the hidden, trash and
            // subtype fields have no columns here.
            return "INSERT INTO Photo (type, directory, filename) VALUES (0, ?, ?)";
        case PhotosLayout::kAsset:
            break;
    }
    return "INSERT INTO ZASSET (Z_ENT, Z_OPT, ZKIND, ZDIRECTORY, ZFILENAME, ZHIDDEN,"
           " ZTRASHEDSTATE, ZKINDSUBTYPE) VALUES (3, 1, 0, ?, ?, ?, ?, ?)";
}

}  // namespace

const char* PhotosSchema(PhotosLayout layout) {
    switch (layout) {
        case PhotosLayout::kGenericAsset:
            return kGenericAssetSchema;
        case PhotosLayout::kPhoto:
            return kPhotoSchema;
        case PhotosLayout::kAsset:
            break;
    }
    return kAssetSchema;
}

void WritePhotosDb(const std::string& path, const std::vector<PhotoRow>& rows,
                   PhotosLayout layout) {
    SqliteFile db(path);
    db.Exec(PhotosSchema(layout));
    db.Exec("BEGIN");
    RowInserter insert(db.Handle(), InsertStatement(layout));
    for (const PhotoRow& row : rows) {
        insert.Text(row.directory).Text(row.fileName);
        // The bindings must match the statement: five values for the asset layouts and two for
        // Photo.
        if (layout != PhotosLayout::kPhoto) {
            // Trashed rows get ZTRASHEDSTATE 1 and hidden rows get ZHIDDEN 1; otherwise both are
            // 0.
            insert.Int(row.hidden ? 1 : 0).Int(row.trashed ? 1 : 0).Int(row.kindSubtype);
        }
        insert.Insert();
    }
    db.Exec("COMMIT");
}

}  // namespace testsupport
