#include "note_placeholder.h"

#include <cstring>

namespace {

// U+FFFC OBJECT REPLACEMENT CHARACTER in UTF-8.
constexpr char kObjectMark[] = "\xEF\xBF\xBC";
constexpr size_t kObjectMarkLength = sizeof(kObjectMark) - 1;

struct KindName {
    const char* prefix;  // a type identifier, or a family of them ending in '.'
    const char* name;
};

// Most specific first: a family entry would otherwise swallow its members.
const KindName kKindNames[] = {
    {"com.apple.notes.table", "table"},
    {"com.apple.notes.gallery", "scanned document"},
    {"com.apple.notes.sketch", "drawing"},
    {"com.apple.drawing", "drawing"},
    {"com.apple.paper", "drawing"},
    {"com.adobe.pdf", "PDF"},
    {"public.url", "link"},
    {"public.vcard", "contact"},
    {"com.apple.m4a-audio", "audio"},
    {"public.mpeg-4-audio", "audio"},
    {"public.audio", "audio"},
    {"com.apple.quicktime-movie", "video"},
    {"public.mpeg-4", "video"},
    {"public.movie", "video"},
    {"public.jpeg", "picture"},
    {"public.png", "picture"},
    {"public.heic", "picture"},
    {"public.tiff", "picture"},
    {"com.compuserve.gif", "picture"},
    {"public.image", "picture"},
    {"com.apple.notes.inlinetextattachment.", "inline text"},
};

}  // namespace

std::string AttachmentKindName(const std::string& typeUti) {
    for (const KindName& kind : kKindNames) {
        const size_t length = std::strlen(kind.prefix);
        const bool family = kind.prefix[length - 1] == '.';
        if (family ? typeUti.compare(0, length, kind.prefix) == 0 : typeUti == kind.prefix) {
            return kind.name;
        }
    }
    return typeUti;
}

std::string ReplaceAttachmentMarks(const std::string& text,
                                   const std::vector<NoteAttachment>& attachments,
                                   const std::map<std::string, std::string>& inlineTexts) {
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    size_t start = 0;
    for (size_t mark = text.find(kObjectMark); mark != std::string::npos;
         mark = text.find(kObjectMark, start)) {
        out.append(text, start, mark - start);
        start = mark + kObjectMarkLength;
        const NoteAttachment* attachment = next < attachments.size() ? &attachments[next] : nullptr;
        ++next;
        if (attachment != nullptr) {
            const auto own = inlineTexts.find(attachment->identifier);
            if (own != inlineTexts.end() && !own->second.empty()) {
                out += own->second;
                continue;
            }
        }
        const std::string kind = attachment != nullptr ? AttachmentKindName(attachment->typeUti)
                                                       : std::string();
        out += kind.empty() ? "[Attachment]" : "[Attachment: " + kind + "]";
    }
    out.append(text, start, std::string::npos);
    return out;
}
