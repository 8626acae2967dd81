#include "domain/message_parts.h"

#include <wx/intl.h>

namespace {

struct ReactionKind {
    const char* kind;
    const char* word;
    const wchar_t* symbol;
};

// wxTRANSLATE marks the words for the catalog; they are looked up where they are shown.
const ReactionKind kReactionKinds[] = {
    {"love", wxTRANSLATE("Loved"), L"\u2665"},
    {"like", wxTRANSLATE("Liked"), L"\U0001F44D"},
    {"dislike", wxTRANSLATE("Disliked"), L"\U0001F44E"},
    {"laugh", wxTRANSLATE("Laughed at"), L"\U0001F602"},
    {"emphasize", wxTRANSLATE("Emphasized"), L"\u203C"},
    {"question", wxTRANSLATE("Questioned"), L"?"},
    {"emoji", wxTRANSLATE("Reacted"), L"\u263A"},
    {"sticker", wxTRANSLATE("Sticker"), L"\u25A3"},
};

const ReactionKind* KindOf(const MessageReaction& reaction) {
    for (const ReactionKind& kind : kReactionKinds) {
        if (reaction.kind == kind.kind) return &kind;
    }
    return nullptr;
}

}  // namespace

const char* ReactionWord(const MessageReaction& reaction) {
    const ReactionKind* kind = KindOf(reaction);
    return kind != nullptr ? kind->word : wxTRANSLATE("Reacted");
}

wxString ReactionSymbol(const MessageReaction& reaction) {
    if (!reaction.emoji.empty()) return reaction.emoji;
    const ReactionKind* kind = KindOf(reaction);
    return kind != nullptr ? wxString(kind->symbol) : wxString(L"\u263A");
}

wxString TextWithoutAttachmentMarks(const wxString& text) {
    wxString plain = text;
    plain.Replace(wxString(L"\uFFFC"), wxEmptyString);
    return plain;
}
