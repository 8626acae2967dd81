#ifndef LIBARK_COMMON_NOTE_BODY_H
#define LIBARK_COMMON_NOTE_BODY_H

#include <cstddef>
#include <string>
#include <vector>

// Bodies of the newer note store are gzip'd protobuf messages. The note's text is field 2 of
// the message in field 3 of the message in field 2 of the root; every length is a varint, so
// the text's offset moves with the lengths before it.

// Inflates a whole gzip body. False when the data is not gzip or inflates to nothing.
bool InflateWholeBody(const unsigned char* data, size_t size, std::vector<unsigned char>* out);

// Places the text inside inflated data; false when the data does not parse as that message.
bool FindNoteText(const unsigned char* data, size_t size, size_t* offset, size_t* length);

// The text of inflated data: the protobuf's text field; for data that does not parse so, the
// bytes from offset 14 up to the first 0x1A (or the end).
std::string NoteTextOf(const unsigned char* data, size_t size);

// An object embedded in a note's text: its identifier in the store and its type identifier
// (e.g. "com.adobe.pdf"), either of which may be empty.
struct NoteAttachment {
    std::string identifier;
    std::string typeUti;
};

// The attachments of inflated data in text order, one for each U+FFFC of the text: they are
// named by the text's attribute runs (field 12 of a run in field 5 of the note).
std::vector<NoteAttachment> FindNoteAttachments(const unsigned char* data, size_t size);

// Inflates a stored body and takes its text and, when attachments is not null, its
// attachments. False when the body does not inflate.
bool DecodeNoteBody(const unsigned char* data, size_t size, std::string* text,
                    std::vector<NoteAttachment>* attachments = nullptr);

enum class NoteBodyResult { kText, kNoBody, kTooLarge };

// DecodeNoteBody within a budget of inflated bytes: a body that would inflate beyond *budget is
// kTooLarge; a decoded body's inflated size is taken from *budget. Attachments as with
// DecodeNoteBody.
NoteBodyResult DecodeNoteBodyWithin(const unsigned char* data, size_t size, std::string* text,
                                    size_t* budget,
                                    std::vector<NoteAttachment>* attachments = nullptr);

// The most bytes DecodeNoteBodyWithin inflates for a budget: its result depends on the budget
// only through this limit.
size_t NoteBodyLimit(size_t budget);

#endif
