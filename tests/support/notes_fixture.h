#ifndef QUILLMARK_TESTS_SUPPORT_NOTES_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_NOTES_FIXTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A note of the older "Library/Notes/notes.sqlite" (ZNOTE joined to ZNOTEBODY).
struct OldNoteRow {
    std::optional<double> created;   // seconds since 2001
    std::optional<double> modified;  // seconds since 2001
    std::optional<std::string> title;
    std::optional<std::string> content;
};

void WriteNotesDb(const std::string& path, const std::vector<OldNoteRow>& rows);

// A row of ZICCLOUDSYNCINGOBJECT of "NoteStore.sqlite", with its ZICNOTEDATA row.
struct NoteStoreRow {
    std::optional<double> created;   // seconds since 2001
    std::optional<double> modified;  // seconds since 2001
    std::optional<std::string> title;
    std::optional<std::string> data;  // ZDATA bytes, e.g. GzipNoteBody(text)
    bool locked = false;
    bool hasNoteData = true;  // false for folders and accounts (ZNOTEDATA null)
    std::string folder{};     // name of the folder object the note lies in; "" for none
    bool inTrash = false;     // the folder is the "Recently Deleted" kind (ZFOLDERTYPE 1)
    bool markedForDeletion = false;
};

// An inline attachment object (a hashtag, a mention) with the text it stands for.
struct NoteStoreInlineText {
    std::string identifier;
    std::string text;
};

// Where the store keeps a note's creation date: ZCREATIONDATE, or only ZCREATIONDATE3 (stores
// without a ZCREATIONDATE column), or ZCREATIONDATE3 / ZCREATIONDATE1 with ZCREATIONDATE present
// and NULL (as current devices write).
enum class NoteStoreLayout { kCreationDate, kCreationDate3Only, kCreationDate3, kCreationDate1 };

// Folders named by the rows are written after them, then the inline attachment objects.
void WriteNoteStoreDb(const std::string& path, const std::vector<NoteStoreRow>& rows,
                      NoteStoreLayout layout = NoteStoreLayout::kCreationDate,
                      const std::vector<NoteStoreInlineText>& inlineTexts = {});

// Protobuf pieces: a varint, a varint field and a length-delimited field.
std::string ProtoVarint(uint64_t value);
std::string ProtoUIntField(uint32_t field, uint64_t value);
std::string ProtoBytesField(uint32_t field, const std::string& bytes);

// The message a note body inflates to, laid out as the device writes it: the text is field 2
// of the note (field 3) of the document (field 2), followed by the text's attribute runs.
// Each attachment (identifier, type identifier) adds an attribute run naming it, in text order.
using NoteAttachmentRun = std::pair<std::string, std::string>;
std::string NoteProtobuf(const std::string& text,
                         const std::vector<NoteAttachmentRun>& attachments = {});
// gzip wrapper around bytes.
std::string Gzip(const std::string& bytes);
// What ZDATA holds for a note with this text.
std::string GzipNoteBody(const std::string& text,
                         const std::vector<NoteAttachmentRun>& attachments = {});

}  // namespace testsupport

#endif
