#include "note_bodies.h"

#include <algorithm>
#include <atomic>

#include "parallel_build.h"
#include "read_context.h"

namespace {

constexpr size_t kBodiesPerChunk = 16;

// Whether the side-by-side decode of a body gave what a decode limited to serialLimit bytes
// gives. Its result depends on the limit only where the limit was reached: a text shorter than
// both limits, a failure before the smaller one, a body too large for the larger one.
bool SameAsInTurn(const NoteBodyWork& body, size_t serialLimit) {
    if (body.limit == 0) return false;
    const size_t sideLimit = NoteBodyLimit(body.limit);
    if (sideLimit == serialLimit) return true;
    switch (body.result) {
        case NoteBodyResult::kText:
            return body.spent < std::min(sideLimit, serialLimit);
        case NoteBodyResult::kTooLarge:
            return sideLimit > serialLimit;
        case NoteBodyResult::kNoBody:
            return sideLimit < serialLimit;
    }
    return false;
}

void Decode(NoteBodyWork* body, size_t* budget, const FinishNoteText& finish) {
    std::string text;
    std::vector<NoteAttachment> attachments;
    body->result =
        DecodeNoteBodyWithin(body->data.data(), body->data.size(), &text, budget, &attachments);
    if (body->result == NoteBodyResult::kText) body->text = finish(text, attachments);
}

// Each body gets an equal share of half the budget, and none is begun once half is spent: the
// texts kept side by side, with those still being inflated, come to about the budget at most,
// whatever the store's bodies inflate to.
void DecodeSideBySide(std::vector<NoteBodyWork>* bodies, size_t budget,
                      const FinishNoteText& finish) {
    const size_t half = budget / 2;
    const size_t share = std::max<size_t>(1, half / std::max<size_t>(1, ParallelBuildWorkers()));
    std::atomic<size_t> spent{0};
    ForEachChunk(bodies->size(), kBodiesPerChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && spent.load() < half; ++i) {
            NoteBodyWork& body = (*bodies)[i];
            size_t left = share;
            Decode(&body, &left, finish);
            body.limit = share;
            body.spent = share - left;
            spent += body.spent;
        }
    });
}

}  // namespace

size_t DecodeNoteBodies(std::vector<NoteBodyWork>* bodies, size_t* budget,
                        const FinishNoteText& finish) {
    DecodeSideBySide(bodies, *budget, finish);
    for (size_t i = 0; i < bodies->size(); ++i) {
        NoteBodyWork& body = (*bodies)[i];
        if (!SameAsInTurn(body, NoteBodyLimit(*budget))) {
            if (ReadCancelled()) return i;
            body.text = std::string();  // freed before the decode in turn
            Decode(&body, budget, finish);
        } else if (body.result == NoteBodyResult::kText) {
            *budget -= body.spent;
        }
        body.data = std::vector<unsigned char>();
    }
    return bodies->size();
}
