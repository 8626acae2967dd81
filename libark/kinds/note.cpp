#include "note.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "kind_support.h"
#include "note_bodies.h"
#include "note_body.h"
#include "note_placeholder.h"
#include "parallel_build.h"
#include "read_context.h"
#include "read_problem.h"
#include "table_columns.h"

namespace {

const char kNoteSql[] =
    "select t.ZCREATIONDATE,t.ZMODIFICATIONDATE,t.ztitle,b.ZCONTENT from ZNOTE t inner join "
    "ZNOTEBODY b on t.zbody = b.Z_PK";

// Fixed statements for stores the statement built from their columns cannot read, in the
// column order of that statement.
const char kNoteStoreSql[] =
    "SELECT a.ZCREATIONDATE, a.ZMODIFICATIONDATE1, a.ZTITLE1, b.ZDATA, 0, NULL, 0, 0, b.Z_PK "
    "FROM ZICCLOUDSYNCINGOBJECT AS a LEFT JOIN ZICNOTEDATA AS b ON a.ZNOTEDATA=b.Z_PK ORDER BY "
    "a.ZMODIFICATIONDATE1 desc";
const char kNoteStoreWithoutCreationDateSql[] =
    "SELECT a.ZCREATIONDATE3, a.ZMODIFICATIONDATE1, a.ZTITLE1, b.ZDATA, 0, NULL, 0, 0, b.Z_PK "
    "FROM ZICCLOUDSYNCINGOBJECT AS a LEFT JOIN ZICNOTEDATA AS b ON a.ZNOTEDATA=b.Z_PK ORDER BY "
    "a.ZMODIFICATIONDATE1 desc";

const char kObjects[] = "ZICCLOUDSYNCINGOBJECT";
// The folder a note lies in is the object its ZFOLDER names; type 1 is "Recently Deleted".
constexpr int64_t kTrashFolderType = 1;

enum Column {
    kCreated,
    kModified,
    kTitle,
    kBody,
    kLocked,
    kFolderName,
    kFolderType,
    kMarkedForDeletion,
    kNoteDataKey
};

// What one note dictionary says beside its dates, title and body.
struct NoteMarks {
    std::string folder;
    bool locked = false;
    bool deleted = false;
    // The older store keeps a body as the HTML its editor wrote; the note store as plain text.
    const char* bodyFormat = "text";
};

// The statement for the columns this store has. The creation date moved between releases:
// current stores leave ZCREATIONDATE empty and keep the date in ZCREATIONDATE3 (or 1).
std::string NoteStoreSql(SqliteDb& db) {
    const std::set<std::string> notes = TableColumns(db, kObjects);
    const bool folders = notes.count("ZFOLDER") != 0;
    std::string sql = "SELECT " +
                      FirstColumnOf(notes, "a", {"ZCREATIONDATE", "ZCREATIONDATE3", "ZCREATIONDATE1"},
                                    "NULL") +
                      ", a.ZMODIFICATIONDATE1, a.ZTITLE1, b.ZDATA, " +
                      ColumnOr(notes, "a", "ZISPASSWORDPROTECTED", "0") + ", " +
                      (folders ? ColumnOr(notes, "f", "ZTITLE2", "NULL") : "NULL") + ", " +
                      (folders ? ColumnOr(notes, "f", "ZFOLDERTYPE", "0") : "0") + ", " +
                      ColumnOr(notes, "a", "ZMARKEDFORDELETION", "0") +
                      ", b.Z_PK FROM ZICCLOUDSYNCINGOBJECT AS a LEFT JOIN ZICNOTEDATA AS b ON "
                      "a.ZNOTEDATA=b.Z_PK ";
    if (folders) sql += "LEFT JOIN ZICCLOUDSYNCINGOBJECT AS f ON f.Z_PK=a.ZFOLDER ";
    return sql + "ORDER BY a.ZMODIFICATIONDATE1 desc";
}

// Hashtags and mentions stand in a note's text as attachments whose own text the store keeps.
std::map<std::string, std::string> InlineAttachmentTexts(SqliteDb& db) {
    std::map<std::string, std::string> texts;
    const std::set<std::string> columns = TableColumns(db, kObjects);
    if (columns.count("ZIDENTIFIER") == 0 || columns.count("ZALTTEXT") == 0) return texts;
    db.ForEachRow(
        "SELECT ZIDENTIFIER, ZALTTEXT FROM ZICCLOUDSYNCINGOBJECT WHERE ZALTTEXT IS NOT NULL "
        "AND ZIDENTIFIER IS NOT NULL",
        [&texts](const SqliteRow& row) {
            texts[ColumnText(row, 0)] = ColumnText(row, 1);
            return true;
        });
    return texts;
}

constexpr size_t kNotesPerChunk = 128;

}  // namespace

// One note as its row gave it; the body is a node already, made on the reading thread so that a
// large body is not held twice.
struct Note::Entry {
    std::string created;
    std::string modified;
    std::string title;
    plist_t body = nullptr;
    NoteMarks marks;
};

namespace {

// Without its body, which is set once decoded.
Note::Entry EntryOf(const SqliteRow& row, const NoteMarks& marks) {
    Note::Entry entry;
    entry.created = DateColumn(row, kCreated, MissingDate::kEmpty);
    entry.modified = DateColumn(row, kModified, MissingDate::kEmpty);
    entry.title = ColumnText(row, kTitle);
    entry.marks = marks;
    return entry;
}

plist_t NoteDict(Note::Entry& entry) {
    plist_t body = entry.body;
    entry.body = nullptr;
    return PlistDictBuilder()
        .String("create_date", entry.created)
        .String("modify_date", entry.modified)
        .String("title", entry.title)
        .Node("body", body)
        .String("folder", entry.marks.folder)
        .UInt("locked", entry.marks.locked ? 1 : 0)
        .UInt("deleted", entry.marks.deleted ? 1 : 0)
        .String("body_format", entry.marks.bodyFormat)
        .Take();
}

// Adds the notes of the rows read, their bodies decoded, to notes; a note whose body could not
// be decoded is left out.
void AddDecodedNotes(const std::string& path, const std::map<std::string, std::string>& inlineTexts,
                     std::vector<Note::Entry>* entries, std::vector<NoteBodyWork>* bodies,
                     std::vector<Note::Entry>* notes) {
    ReadContext* context = ReadContext::Current();
    const size_t budget = context != nullptr ? context->InflateBudgetLeft() : SIZE_MAX;
    size_t left = budget;
    const size_t decided = DecodeNoteBodies(
        bodies, &left,
        [&inlineTexts](const std::string& text, const std::vector<NoteAttachment>& marks) {
            return ReplaceAttachmentMarks(text, marks, inlineTexts);
        });
    if (context != nullptr) context->SpendInflateBudget(budget - left);
    for (size_t i = 0; i < decided; ++i) {
        Note::Entry& entry = (*entries)[i];
        NoteBodyWork& body = (*bodies)[i];
        if (entry.marks.locked) {
            entry.body = NewStringNode(std::string());
        } else if (body.result == NoteBodyResult::kText) {
            entry.body = NewStringNode(body.text);
            body.text = std::string();
        } else if (body.result == NoteBodyResult::kTooLarge) {
            entry.body = NewStringNode(kNotShownTooLarge);
            NoteReadProblem(path, readproblem::kOverBudget);
        } else {
            continue;
        }
        notes->push_back(std::move(entry));
    }
}

}  // namespace

plist_t Note::FindContent(void* device, int) {
    std::vector<Entry> notes;
    const auto* backup = static_cast<const BackupDevice*>(device);
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kNotes)) {
        AddNoteList(path, &notes);
    }
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kNoteStore)) {
        AddNoteStoreList(path, &notes);
    }
    plist_t array = plist_new_array();
    AppendInParallel(array, notes.size(), kNotesPerChunk,
                     [&notes](size_t i) { return NoteDict(notes[i]); });
    return array;
}

void Note::AddNoteList(const std::string& path, std::vector<Entry>* notes) {
    NoteMarks marks;
    marks.bodyFormat = "html";
    QueryDatabase(path, {kNoteSql}, [notes, &marks](const SqliteRow& row) {
        notes->push_back(EntryOf(row, marks));
        notes->back().body = NewStringNode(ColumnText(row, kBody));
        return true;
    });
}

// A read holds at most ReadContext::kInflateBudget bytes of inflated bodies: once spent, the
// remaining notes are listed with a mark in place of their text. The rows are read first, each
// body still compressed; the bodies are then decoded on the build workers.
void Note::AddNoteStoreList(const std::string& path, std::vector<Entry>* notes) {
    std::map<std::string, std::string> inlineTexts;
    std::string newest;
    // A store that does not open leaves newest empty; the query then says why.
    {
        SqliteDb db;
        if (OpenDeviceDatabase(path, &db)) {
            inlineTexts = InlineAttachmentTexts(db);
            newest = NoteStoreSql(db);
        }
    }
    std::vector<Entry> entries;
    std::vector<NoteBodyWork> bodies;  // one per entry; a locked note's has no data
    const auto onRow = [&entries, &bodies](const SqliteRow& row) {
        // Folders, accounts and attachments have no note data; a note marked for deletion has
        // left the device's lists already.
        if (row.IsNull(kNoteDataKey) || row.Int64(kMarkedForDeletion) != 0) return true;
        NoteMarks marks;
        marks.folder = ColumnText(row, kFolderName);
        marks.locked = row.Int64(kLocked) != 0;
        marks.deleted = row.Int64(kFolderType) == kTrashFolderType;
        entries.push_back(EntryOf(row, marks));
        bodies.emplace_back();
        int size = 0;
        const unsigned char* data = row.Blob(kBody, &size);
        // A locked note's body is ciphertext under the note's own password: listed without it.
        if (!marks.locked && data != nullptr && size > 0)
            bodies.back().data.assign(data, data + size);
        return true;
    };
    QueryDatabase(path, {newest.c_str(), kNoteStoreSql, kNoteStoreWithoutCreationDateSql}, onRow);
    AddDecodedNotes(path, inlineTexts, &entries, &bodies, notes);
}
