/*
 * Builds the two Notes databases tests read: the older notes.sqlite with ZNOTE and ZNOTEBODY, and
 * NoteStore.sqlite with ZICCLOUDSYNCINGOBJECT and ZICNOTEDATA, each filled inside one transaction.
 * WriteNoteStoreDb numbers notes from 1, their data rows from 1001, folder objects from 50000 and
 * inline attachment objects from 60000, which keeps the ranges apart while there are fewer than
 * 1000 notes. The protobuf helpers hand-encode the message a note body holds, and Gzip wraps it
 * into the bytes a ZDATA column carries.
 */
#include "notes_fixture.h"

#include <zlib.h>

#include <map>
#include <stdexcept>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

// Only a few of these columns are filled; the rest stay NULL so readers see the full table shape.
constexpr char kNotesSchema[] =
    "CREATE TABLE ZNOTE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZCONTAINSCJK INTEGER, ZCONTENTTYPE INTEGER, ZDELETEDFLAG INTEGER, ZEXTERNALFLAGS INTEGER, "
    "ZEXTERNALSERVERINTID INTEGER, ZINTEGERID INTEGER, ZISBOOKKEEPINGENTRY INTEGER, "
    "ZBODY INTEGER, ZSTORE INTEGER, ZCREATIONDATE TIMESTAMP, ZMODIFICATIONDATE TIMESTAMP, "
    "ZAUTHOR VARCHAR, ZTITLE VARCHAR, ZSUMMARY VARCHAR, ZGUID VARCHAR, ZSERVERID VARCHAR);"
    "CREATE TABLE ZNOTEBODY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZOWNER INTEGER, ZCONTENT VARCHAR, ZEXTERNALCONTENTREF VARCHAR, "
    "ZEXTERNALREPRESENTATION BLOB);";

constexpr char kNoteStoreDataSchema[] =
    "CREATE TABLE ZICNOTEDATA (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
    "ZNOTE INTEGER, ZCRYPTOINITIALIZATIONVECTOR BLOB, ZCRYPTOTAG BLOB, ZDATA BLOB);";

// The columns beside the dates, as the device has them (a subset).
#define NOTE_STORE_OBJECT_COLUMNS                                                             \
    "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZIDENTIFIER VARCHAR, "           \
    "ZISPASSWORDPROTECTED INTEGER, ZMARKEDFORDELETION INTEGER, ZFOLDER INTEGER, "             \
    "ZNOTEDATA INTEGER, ZSNIPPET VARCHAR, ZTITLE VARCHAR, ZTITLE1 VARCHAR, ZTITLE2 VARCHAR, " \
    "ZMODIFICATIONDATE1 TIMESTAMP, ZFOLDERTYPE INTEGER, ZALTTEXT VARCHAR, ZTYPEUTI VARCHAR, "  \
    "ZNOTE INTEGER, "

// The full table has all three creation-date columns; the variant below has ZCREATIONDATE3 alone,
// for stores without ZCREATIONDATE.
constexpr char kNoteStoreObjectsSchema[] =
    "CREATE TABLE ZICCLOUDSYNCINGOBJECT (" NOTE_STORE_OBJECT_COLUMNS
    "ZCREATIONDATE TIMESTAMP, ZCREATIONDATE1 TIMESTAMP, ZCREATIONDATE3 TIMESTAMP);";
constexpr char kNoteStoreObjectsDate3Schema[] =
    "CREATE TABLE ZICCLOUDSYNCINGOBJECT (" NOTE_STORE_OBJECT_COLUMNS "ZCREATIONDATE3 TIMESTAMP);";

#undef NOTE_STORE_OBJECT_COLUMNS

// Z_ENT values written to rows of the shared object table and the data table, so one table can
// hold notes, folders and inline attachments.
constexpr int kNoteEntity = 12;
constexpr int kNoteDataEntity = 19;
constexpr int kFolderEntity = 14;
constexpr int kInlineAttachmentEntity = 8;
constexpr int64_t kFirstFolderKey = 50000;
constexpr int64_t kFirstInlineKey = 60000;

// Folder objects named by the rows, keyed by name and trash flag, numbered from kFirstFolderKey.
std::map<std::pair<std::string, bool>, int64_t> FolderKeys(const std::vector<NoteStoreRow>& rows) {
    // emplace ignores a pair that is already present, and keys.size() is read before the insert,
    // so each distinct pair gets the next key in order of first appearance: folders A, B, A give
    // A→50000 and B→50001. The same name inside and outside the trash makes two folders.
    std::map<std::pair<std::string, bool>, int64_t> keys;
    for (const NoteStoreRow& row : rows) {
        // Rows with no folder name get no folder object and later a NULL ZFOLDER.
        if (row.folder.empty()) continue;
        keys.emplace(std::make_pair(row.folder, row.inTrash), kFirstFolderKey + keys.size());
    }
    return keys;
}

// Trash folders get ZFOLDERTYPE 1 and the others 0. Rows come out in map order (name, then trash
// flag), not in key order.
void WriteFolders(sqlite3* db, const std::map<std::pair<std::string, bool>, int64_t>& folders) {
    RowInserter folder(db,
                       "INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, "
                       "ZTITLE2, ZFOLDERTYPE) VALUES (?, ?, 1, ?, ?, ?)");
    for (const auto& [nameAndTrash, key] : folders) {
        folder.Int(key).Int(kFolderEntity).Text("FOLDER-" + std::to_string(key));
        folder.Text(nameAndTrash.first).Int(nameAndTrash.second ? 1 : 0).Insert();
    }
}

void WriteInlineTexts(sqlite3* db, const std::vector<NoteStoreInlineText>& texts) {
    RowInserter object(db,
                       "INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, "
                       "ZALTTEXT) VALUES (?, ?, 1, ?, ?)");
    // Inline objects get consecutive keys from 60000 in vector order.
    int64_t key = kFirstInlineKey;
    for (const NoteStoreInlineText& text : texts) {
        object.Int(key++).Int(kInlineAttachmentEntity).Text(text.identifier).Text(text.text);
        object.Insert();
    }
}

}  // namespace

void WriteNotesDb(const std::string& path, const std::vector<OldNoteRow>& rows) {
    SqliteFile db(path);
    db.Exec(kNotesSchema);
    db.Exec("BEGIN");
    {
        // The inserters live in this inner scope, so they are gone before COMMIT runs.
        RowInserter note(
            db.Handle(),
            "INSERT INTO ZNOTE (Z_PK, Z_ENT, Z_OPT, ZBODY, ZCREATIONDATE, "
            "ZMODIFICATIONDATE, ZTITLE, ZDELETEDFLAG) VALUES (?, 1, 1, ?, ?, ?, ?, 0)");
        RowInserter body(db.Handle(),
                         "INSERT INTO ZNOTEBODY (Z_PK, Z_ENT, Z_OPT, ZOWNER, ZCONTENT) "
                         "VALUES (?, 2, 1, ?, ?)");
        int64_t key = 0;
        for (const OldNoteRow& row : rows) {
            ++key;
            // Bodies are numbered from the other end, so the join is not a coincidence of keys.
            const int64_t bodyKey = static_cast<int64_t>(rows.size()) + 1 - key;
            // Z_ENT is 1 for notes and 2 for bodies, and ZDELETEDFLAG is always 0, all fixed in
            // the SQL.
            note.Int(key).Int(bodyKey).Real(row.created).Real(row.modified).Text(row.title);
            note.Insert();
            body.Int(bodyKey).Int(key).Text(row.content).Insert();
        }
    }
    db.Exec("COMMIT");
}

void WriteNoteStoreDb(const std::string& path, const std::vector<NoteStoreRow>& rows,
                      NoteStoreLayout layout, const std::vector<NoteStoreInlineText>& inlineTexts) {
    const auto folders = FolderKeys(rows);
    // Only kCreationDate3Only needs the table without ZCREATIONDATE; the other layouts use the
    // full table and leave the unused date columns NULL.
    const bool date3Only = layout == NoteStoreLayout::kCreationDate3Only;
    SqliteFile db(path);
    db.Exec(date3Only ? kNoteStoreObjectsDate3Schema : kNoteStoreObjectsSchema);
    db.Exec(kNoteStoreDataSchema);
    db.Exec("BEGIN");
    const std::string objectSql = [layout] {
        // Picks the column that receives row.created: kCreationDate3 and kCreationDate3Only both
        // write ZCREATIONDATE3.
        const char* dateColumn = layout == NoteStoreLayout::kCreationDate ? "ZCREATIONDATE"
                             : layout == NoteStoreLayout::kCreationDate1 ? "ZCREATIONDATE1"
                                                                         : "ZCREATIONDATE3";
        return std::string("INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, "
                           "ZNOTEDATA, ") +
               dateColumn +
               ", ZMODIFICATIONDATE1, ZTITLE1, ZISPASSWORDPROTECTED, ZFOLDER, "
               "ZMARKEDFORDELETION) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)";
    }();
    {
        RowInserter object(db.Handle(), objectSql.c_str());
        RowInserter data(db.Handle(),
                         "INSERT INTO ZICNOTEDATA (Z_PK, Z_ENT, Z_OPT, ZNOTE, ZDATA, "
                         "ZCRYPTOINITIALIZATIONVECTOR, ZCRYPTOTAG) VALUES (?, ?, 1, ?, ?, ?, ?)");
        int64_t key = 0;
        for (const NoteStoreRow& row : rows) {
            ++key;
            const std::optional<int64_t> dataKey =
                row.hasNoteData ? std::optional<int64_t>(1000 + key) : std::nullopt;
            object.Int(key).Int(kNoteEntity).Text("NOTE-" + std::to_string(key)).Int(dataKey);
            object.Real(row.created).Real(row.modified).Text(row.title).Int(row.locked ? 1 : 0);
            // Looks up the same (name, trash) pair FolderKeys used; an empty name was never added,
            // so it finds nothing and binds NULL.
            const auto folder = folders.find(std::make_pair(row.folder, row.inTrash));
            object.Int(folder != folders.end() ? std::optional<int64_t>(folder->second)
                                               : std::nullopt);
            object.Int(row.markedForDeletion ? 1 : 0);
            object.Insert();
            if (!dataKey) continue;
            // Locked notes get the same 16-byte value as both initialization vector and tag;
            // unlocked notes get NULL in both.
            const std::optional<std::string> crypto =
                row.locked ? std::optional<std::string>(std::string(16, '\x5A')) : std::nullopt;
            data.Int(dataKey)
                .Int(kNoteDataEntity)
                .Int(key)
                .Blob(row.data)
                .Blob(crypto)
                .Blob(crypto);
            data.Insert();
        }
    }
    // Folders and inline objects are written after the notes in the same transaction; the schema
    // declares no foreign keys, so ZFOLDER may name a folder row that is inserted later.
    WriteFolders(db.Handle(), folders);
    WriteInlineTexts(db.Handle(), inlineTexts);
    db.Exec("COMMIT");
}

// Base-128 varint: seven bits per byte, low bits first, with the high bit set on every byte but
// the last; 300 becomes AC 02.
std::string ProtoVarint(uint64_t value) {
    std::string bytes;
    while (value >= 0x80) {
        bytes += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    bytes += static_cast<char>(value);
    return bytes;
}

std::string ProtoUIntField(uint32_t field, uint64_t value) {
    // Key is field << 3 with wire type 0: field 2 with value 5 becomes 10 05.
    return ProtoVarint(uint64_t{field} << 3) + ProtoVarint(value);
}

std::string ProtoBytesField(uint32_t field, const std::string& bytes) {
    // Wire type 2 with a varint length before the bytes: field 2 with "hi" becomes 12 02 'h' 'i'.
    return ProtoVarint((uint64_t{field} << 3) | 2) + ProtoVarint(bytes.size()) + bytes;
}

std::string NoteProtobuf(const std::string& text,
                         const std::vector<NoteAttachmentRun>& attachments) {
    // One zero-valued position inside a substring, and one attribute run spanning the whole text.
    // Lengths are byte counts from size(), so "é" counts as 2.
    const std::string position = ProtoUIntField(1, 0) + ProtoUIntField(2, 0);
    const std::string substring = ProtoBytesField(1, position) + ProtoUIntField(2, text.size());
    const std::string attributeRun =
        ProtoUIntField(1, text.size()) + ProtoBytesField(2, ProtoUIntField(1, 0));
    std::string note =
        ProtoBytesField(2, text) + ProtoBytesField(3, substring) + ProtoBytesField(5, attributeRun);
    for (const auto& [identifier, typeUti] : attachments) {
        const std::string info = ProtoBytesField(1, identifier) + ProtoBytesField(2, typeUti);
        // Each attachment adds an attribute run of length 1 whose field 12 holds its identifier
        // and type identifier.
        note += ProtoBytesField(5, ProtoUIntField(1, 1) + ProtoBytesField(12, info));
    }
    // The note is field 3 of the document after two zero fields, and the outer message holds the
    // document in field 2.
    const std::string document =
        ProtoUIntField(1, 0) + ProtoUIntField(2, 0) + ProtoBytesField(3, note);
    return ProtoUIntField(1, 0) + ProtoBytesField(2, document);
}

std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // Window bits 31 are 15 plus 16, which makes zlib write a gzip header and trailer instead of a
    // zlib one.
    constexpr int kGzipWindowBits = 31;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // Sizing the output with deflateBound lets a single Z_FINISH call finish the whole stream.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is ended before the status check, so it is released on failure as well.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::string GzipNoteBody(const std::string& text,
                         const std::vector<NoteAttachmentRun>& attachments) {
    return Gzip(NoteProtobuf(text, attachments));
}

}  // namespace testsupport
