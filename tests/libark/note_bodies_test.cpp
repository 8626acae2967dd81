// Note bodies decoded side by side give exactly what decoding them one after the other within
// the same budget gives.
#include "note_bodies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes_fixture.h"
#include "parallel_build.h"

using namespace testsupport;

namespace {

struct Decoded {
    NoteBodyResult result;
    std::string text;
    bool operator==(const Decoded& other) const {
        return result == other.result && text == other.text;
    }
};

std::string Finish(const std::string& text, const std::vector<NoteAttachment>& attachments) {
    return text + "|" + std::to_string(attachments.size());
}

// The oracle: one body after the other from one budget.
std::vector<Decoded> InTurn(const std::vector<std::string>& bodies, size_t* budget) {
    std::vector<Decoded> out;
    for (const std::string& body : bodies) {
        std::string text;
        std::vector<NoteAttachment> attachments;
        const auto* data = reinterpret_cast<const unsigned char*>(body.data());
        const NoteBodyResult result =
            DecodeNoteBodyWithin(data, body.size(), &text, budget, &attachments);
        out.push_back({result, result == NoteBodyResult::kText ? Finish(text, attachments) : ""});
    }
    return out;
}

std::vector<Decoded> SideBySide(const std::vector<std::string>& bodies, size_t* budget) {
    std::vector<NoteBodyWork> work(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
        work[i].data.assign(bodies[i].begin(), bodies[i].end());
    EXPECT_EQ(DecodeNoteBodies(&work, budget, Finish), bodies.size());
    std::vector<Decoded> out;
    for (const NoteBodyWork& body : work) out.push_back({body.result, body.text});
    return out;
}

std::string Filler(size_t size, char seed) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) text += std::string(1, seed) + std::to_string(i);
    text.resize(size);
    return text;
}

// Bodies around the workers' share and the budget's end, damaged and empty ones among them,
// under budgets that run out at different bodies; with one worker and with several.
TEST(NoteBodiesTest, SideBySideGivesWhatOneAfterTheOtherGives) {
    std::vector<std::string> bodies;
    for (size_t size : {10, 3000, 9000, 20000, 70000, 150, 40000, 5, 120000, 800}) {
        bodies.push_back(GzipNoteBody(Filler(size, static_cast<char>('a' + bodies.size()))));
    }
    std::string cut = GzipNoteBody(Filler(50000, 'z'));
    cut.resize(cut.size() / 2);
    bodies.insert(bodies.begin() + 3, cut);
    bodies.insert(bodies.begin() + 6, std::string());
    bodies.insert(bodies.begin() + 8, std::string("not gzip at all"));
    const size_t saved = ParallelBuildWorkers();
    for (size_t workers : {1, 8}) {
        SetParallelBuildWorkers(workers);
        for (size_t budget : {size_t{0}, size_t{100}, size_t{30000}, size_t{64000}, size_t{80000},
                              size_t{160000}, size_t{250000}, size_t{400000}, SIZE_MAX}) {
            SCOPED_TRACE(::testing::Message() << workers << " workers, budget " << budget);
            size_t inTurnLeft = budget;
            size_t sideLeft = budget;
            const std::vector<Decoded> expected = InTurn(bodies, &inTurnLeft);
            EXPECT_EQ(SideBySide(bodies, &sideLeft), expected);
            EXPECT_EQ(sideLeft, inTurnLeft);
        }
    }
    // A body damaged at its very end fails only once wholly inflated: where the budget left in
    // its turn is below its size, the decode in turn stops short of the damage (too large) while
    // the one side by side, given more, reached it.
    std::string damagedAtTheEnd = GzipNoteBody(Filler(10000, 'q'));
    damagedAtTheEnd[damagedAtTheEnd.size() - 8] ^= 0x55;  // the trailer's checksum
    const std::vector<std::string> tight = {GzipNoteBody(Filler(14000, 'p')), damagedAtTheEnd};
    SetParallelBuildWorkers(1);
    size_t inTurnLeft = 24000;
    size_t sideLeft = 24000;
    const std::vector<Decoded> expected = InTurn(tight, &inTurnLeft);
    EXPECT_EQ(expected[1].result, NoteBodyResult::kTooLarge);
    EXPECT_EQ(SideBySide(tight, &sideLeft), expected);
    SetParallelBuildWorkers(saved);
}

}  // namespace
