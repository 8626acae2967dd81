#include "note_body.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "gzip.h"

namespace {

constexpr size_t kFirstCapacity = 4096;
// A bound against bodies that inflate without end; far beyond any real note's text.
constexpr size_t kMaxInflatedBody = size_t{64} << 20;

// Offset of the text in the layout of early note stores, ended by the next field's tag.
constexpr size_t kLegacyTextOffset = 14;
constexpr unsigned char kLegacyTextEnd = 0x1A;

constexpr uint64_t kDocumentField = 2;
constexpr uint64_t kNoteField = 3;
constexpr uint64_t kTextField = 2;
constexpr uint64_t kAttributeRunField = 5;
constexpr uint64_t kAttachmentInfoField = 12;
constexpr uint64_t kAttachmentIdentifierField = 1;
constexpr uint64_t kAttachmentTypeField = 2;

enum WireType : uint64_t { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5 };

struct Span {
    const unsigned char* begin;
    const unsigned char* end;
};

bool ReadVarint(const unsigned char** cursor, const unsigned char* end, uint64_t* value) {
    uint64_t result = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (*cursor == end) return false;
        const unsigned char byte = *(*cursor)++;
        result |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            *value = result;
            return true;
        }
    }
    return false;
}

// Calls visit with every length-delimited field numbered `number` of a message, in order, until
// it returns false; other fields are skipped by their wire type. False when the message does not
// parse (a length points past it, or a wire type no note uses).
bool ForEachField(Span message, uint64_t number, const std::function<bool(Span)>& visit) {
    const unsigned char* cursor = message.begin;
    while (cursor < message.end) {
        uint64_t tag = 0;
        if (!ReadVarint(&cursor, message.end, &tag)) return false;
        uint64_t size = 0;
        switch (tag & 7) {
            case kVarint:
                if (!ReadVarint(&cursor, message.end, &size)) return false;
                continue;
            case kFixed64:
                size = 8;
                break;
            case kFixed32:
                size = 4;
                break;
            case kLengthDelimited:
                if (!ReadVarint(&cursor, message.end, &size)) return false;
                break;
            default:
                return false;  // groups or no wire type at all: not a note body
        }
        if (size > static_cast<uint64_t>(message.end - cursor)) return false;
        if ((tag & 7) == kLengthDelimited && (tag >> 3) == number &&
            !visit(Span{cursor, cursor + size})) {
            return true;
        }
        cursor += size;
    }
    return true;
}

// The first length-delimited field numbered `number` of a message. False when the field is
// absent or the message does not parse before it.
bool FindField(Span message, uint64_t number, Span* field) {
    bool found = false;
    ForEachField(message, number, [&](Span span) {
        *field = span;
        found = true;
        return false;
    });
    return found;
}

std::string FieldText(Span message, uint64_t number) {
    Span field{};
    if (!FindField(message, number, &field)) return std::string();
    return std::string(reinterpret_cast<const char*>(field.begin), field.end - field.begin);
}

bool FindNoteMessage(const unsigned char* data, size_t size, Span* note) {
    Span document{};
    return data != nullptr && FindField(Span{data, data + size}, kDocumentField, &document) &&
           FindField(document, kNoteField, note);
}

std::string LegacyText(const unsigned char* data, size_t size) {
    if (size <= kLegacyTextOffset) return std::string();
    const unsigned char* begin = data + kLegacyTextOffset;
    const size_t rest = size - kLegacyTextOffset;
    const void* stop = std::memchr(begin, kLegacyTextEnd, rest);
    const size_t length = stop != nullptr ? static_cast<const unsigned char*>(stop) - begin : rest;
    return std::string(reinterpret_cast<const char*>(begin), length);
}

}  // namespace

namespace {

// Inflates up to limit bytes; *full says the limit was reached (more may have followed).
bool InflateUpTo(const unsigned char* data, size_t size, size_t limit,
                 std::vector<unsigned char>* out, bool* full) {
    // GZDecompress stops quietly when its buffer is full, so a full buffer means "try larger".
    size_t capacity = std::min(std::max(kFirstCapacity, size * 4), limit);
    for (;;) {
        out->resize(capacity);
        size_t produced = capacity;
        if (GZDecompress(data, size, out->data(), &produced) != 0) {
            out->clear();
            return false;
        }
        *full = produced == capacity && capacity == limit;
        if (produced < capacity || capacity == limit) {
            out->resize(produced);
            return produced > 0;
        }
        capacity = std::min(capacity * 2, limit);
    }
}

}  // namespace

bool InflateWholeBody(const unsigned char* data, size_t size, std::vector<unsigned char>* out) {
    bool full = false;
    return InflateUpTo(data, size, kMaxInflatedBody, out, &full);
}

bool FindNoteText(const unsigned char* data, size_t size, size_t* offset, size_t* length) {
    Span note{}, text{};
    if (!FindNoteMessage(data, size, &note) || !FindField(note, kTextField, &text)) return false;
    *offset = static_cast<size_t>(text.begin - data);
    *length = static_cast<size_t>(text.end - text.begin);
    return true;
}

std::string NoteTextOf(const unsigned char* data, size_t size) {
    size_t offset = 0;
    size_t length = 0;
    if (FindNoteText(data, size, &offset, &length)) {
        return std::string(reinterpret_cast<const char*>(data) + offset, length);
    }
    return LegacyText(data, size);
}

std::vector<NoteAttachment> FindNoteAttachments(const unsigned char* data, size_t size) {
    std::vector<NoteAttachment> attachments;
    Span note{};
    if (!FindNoteMessage(data, size, &note)) return attachments;
    ForEachField(note, kAttributeRunField, [&attachments](Span run) {
        Span info{};
        if (FindField(run, kAttachmentInfoField, &info)) {
            attachments.push_back({FieldText(info, kAttachmentIdentifierField),
                                   FieldText(info, kAttachmentTypeField)});
        }
        return true;
    });
    return attachments;
}

size_t NoteBodyLimit(size_t budget) { return std::min(budget, kMaxInflatedBody); }

NoteBodyResult DecodeNoteBodyWithin(const unsigned char* data, size_t size, std::string* text,
                                    size_t* budget, std::vector<NoteAttachment>* attachments) {
    if (data == nullptr || size == 0) return NoteBodyResult::kNoBody;
    // A body cut at the per-body bound is kept as before; one cut by the budget is not shown.
    const size_t limit = NoteBodyLimit(*budget);
    std::vector<unsigned char> inflated;
    bool full = false;
    if (limit == 0) return NoteBodyResult::kTooLarge;
    if (!InflateUpTo(data, size, limit, &inflated, &full)) return NoteBodyResult::kNoBody;
    if (full && limit < kMaxInflatedBody) return NoteBodyResult::kTooLarge;
    *budget -= inflated.size();
    *text = NoteTextOf(inflated.data(), inflated.size());
    if (attachments != nullptr) *attachments = FindNoteAttachments(inflated.data(), inflated.size());
    return NoteBodyResult::kText;
}

bool DecodeNoteBody(const unsigned char* data, size_t size, std::string* text,
                    std::vector<NoteAttachment>* attachments) {
    if (data == nullptr || size == 0) return false;
    std::vector<unsigned char> inflated;
    if (!InflateWholeBody(data, size, &inflated)) return false;
    *text = NoteTextOf(inflated.data(), inflated.size());
    if (attachments != nullptr) *attachments = FindNoteAttachments(inflated.data(), inflated.size());
    return true;
}
