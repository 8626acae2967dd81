#include "note.h"

#include <algorithm>
#include <cstdint>

#include "kind_support.h"
#include "note_body.h"
#include "read_context.h"
#include "read_problem.h"

namespace {

const char kNoteSql[] =
    "select t.ZCREATIONDATE,t.ZMODIFICATIONDATE,t.ztitle,b.ZCONTENT from ZNOTE t inner join "
    "ZNOTEBODY b on t.zbody = b.Z_PK";
const char kNoteStoreSql[] =
    "SELECT a.ZCREATIONDATE, a.ZMODIFICATIONDATE1, a.ZTITLE1, b.ZDATA FROM ZICCLOUDSYNCINGOBJECT "
    "AS a LEFT JOIN ZICNOTEDATA AS b ON a.ZNOTEDATA=b.Z_PK ORDER BY a.ZMODIFICATIONDATE1 desc";
// Stores that keep a note's creation date only in ZCREATIONDATE3 lack the column above.
const char kNoteStoreWithoutCreationDateSql[] =
    "SELECT a.ZCREATIONDATE3, a.ZMODIFICATIONDATE1, a.ZTITLE1, b.ZDATA FROM "
    "ZICCLOUDSYNCINGOBJECT AS a LEFT JOIN ZICNOTEDATA AS b ON a.ZNOTEDATA=b.Z_PK ORDER BY "
    "a.ZMODIFICATIONDATE1 desc";

enum Column { kCreated, kModified, kTitle, kBody };

void AppendNote(const SqliteRow& row, const std::string& body, plist_t array) {
    PlistDictBuilder()
        .String("create_date", DateColumn(row, kCreated, MissingDate::kEmpty))
        .String("modify_date", DateColumn(row, kModified, MissingDate::kEmpty))
        .String("title", ColumnText(row, kTitle))
        .String("body", body)
        .AppendTo(array);
}

}  // namespace

plist_t Note::FindContent(void* device, int) {
    plist_t array = plist_new_array();
    const auto* backup = static_cast<const BackupDevice*>(device);
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kNotes)) {
        AddNoteList(path, array);
    }
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kNoteStore)) {
        AddNoteStoreList(path, array);
    }
    return array;
}

void Note::AddNoteList(const std::string& path, plist_t array) {
    QueryDatabase(path, {kNoteSql}, [array](const SqliteRow& row) {
        AppendNote(row, ColumnText(row, kBody), array);
        return true;
    });
}

// A read holds at most ReadContext::kInflateBudget bytes of inflated bodies: once spent, the
// remaining notes are listed with a mark in place of their text.
void Note::AddNoteStoreList(const std::string& path, plist_t array) {
    ReadContext* context = ReadContext::Current();
    size_t unbounded = SIZE_MAX;
    const auto onRow = [array, context, &unbounded, &path](const SqliteRow& row) {
        int size = 0;
        const unsigned char* data = row.Blob(kBody, &size);
        std::string body;
        size_t left = context != nullptr ? context->InflateBudgetLeft() : unbounded;
        const size_t before = left;
        // Folders, accounts and attachments have no data; locked notes hold ciphertext.
        switch (DecodeNoteBodyWithin(data, static_cast<size_t>(std::max(size, 0)), &body, &left)) {
            case NoteBodyResult::kText:
                AppendNote(row, body, array);
                break;
            case NoteBodyResult::kTooLarge:
                AppendNote(row, kNotShownTooLarge, array);
                NoteReadProblem(path, readproblem::kOverBudget);
                break;
            case NoteBodyResult::kNoBody:
                break;
        }
        if (context != nullptr) context->SpendInflateBudget(before - left);
        return true;
    };
    QueryDatabase(path, {kNoteStoreSql, kNoteStoreWithoutCreationDateSql}, onRow);
}
