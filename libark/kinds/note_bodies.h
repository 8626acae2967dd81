#ifndef LIBARK_KINDS_NOTE_BODIES_H
#define LIBARK_KINDS_NOTE_BODIES_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "note_body.h"

// One note's body, compressed as the store keeps it, and what decoding it gave.
struct NoteBodyWork {
    std::vector<unsigned char> data;
    NoteBodyResult result = NoteBodyResult::kNoBody;
    std::string text;  // for kText, as finished

    // The decode made side by side: the inflated bytes it took and the budget it was given
    // (0: not made).
    size_t spent = 0;
    size_t limit = 0;
};

// Turns a decoded body's text and attachments into the text shown.
using FinishNoteText =
    std::function<std::string(const std::string& text, const std::vector<NoteAttachment>&)>;

// Decodes the bodies on the build workers with the results DecodeNoteBodyWithin gives one body
// after the other from *budget, which is spent as it would be. A body whose result could depend
// on how much of the budget is left when its turn comes is decoded again in its turn; no body is
// begun side by side once half of the budget is spent. Returns how many bodies, from the first,
// have their result: all, unless the read was cancelled.
size_t DecodeNoteBodies(std::vector<NoteBodyWork>* bodies, size_t* budget,
                        const FinishNoteText& finish);

#endif
