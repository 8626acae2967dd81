// Note-store bodies: the whole gzip body is inflated and the text taken from its protobuf.
#include "note_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes_fixture.h"

using namespace testsupport;

namespace {

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string TextOf(const std::string& inflated) {
    return NoteTextOf(Bytes(inflated), inflated.size());
}

// A text of `size` bytes that is not one repeated byte, so a wrong cut shows.
std::string TextOfSize(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + "\n";
    text.resize(size);
    return text;
}

// Offsets move with the varint lengths before the text.
TEST(NoteBodyTest, FindsTheTextForEveryLengthClass) {
    struct Case {
        std::string text;
        size_t offset;
    } cases[] = {
        {"", 12},
        {"Hi", 12},
        {TextOfSize(100), 12},
        {TextOfSize(127), 14},  // the note's and the document's lengths need two bytes
        {TextOfSize(128), 15},
        {TextOfSize(200), 15},
        {TextOfSize(3400), 15},
        {TextOfSize(20000), 18},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const std::string inflated = NoteProtobuf(c.text);
        size_t offset = 0;
        size_t length = 0;
        ASSERT_TRUE(FindNoteText(Bytes(inflated), inflated.size(), &offset, &length));
        EXPECT_EQ(c.offset, offset);
        EXPECT_EQ(c.text.size(), length);
        EXPECT_EQ(c.text, TextOf(inflated));

        const std::string stored = GzipNoteBody(c.text);
        std::string body = "unchanged";
        ASSERT_TRUE(DecodeNoteBody(Bytes(stored), stored.size(), &body));
        EXPECT_EQ(c.text, body);
    }
}

// Lengths whose varint holds 0x1A end the old fixed-offset reading early or at once.
TEST(NoteBodyTest, TextsWhoseLengthBytesAre0x1AComeBackWhole) {
    for (size_t size : {size_t{0x1A}, size_t{0x1A + 0x80 * 3}}) {
        SCOPED_TRACE(size);
        const std::string text = TextOfSize(size);
        EXPECT_EQ(text, TextOf(NoteProtobuf(text)));
    }
}

TEST(NoteBodyTest, SkipsOtherFieldsByWireTypeAndTakesTheFirstTextField) {
    const std::string text = "found me";
    const std::string fixed64 = "\x09" + std::string(8, '\x12');  // field 1, 8 bytes
    const std::string fixed32 = "\x15" + std::string(4, '\x1A');  // field 2, 4 bytes
    const std::string note = ProtoUIntField(2, 7) /* field 2 but not length-delimited */ + fixed64 +
                             ProtoBytesField(9, "\x12\x02zz") + ProtoBytesField(2, text) +
                             ProtoBytesField(2, "second");
    const std::string document =
        fixed32 + ProtoBytesField(4, "x") + ProtoUIntField(1, 300) + ProtoBytesField(3, note);
    const std::string root = ProtoUIntField(1, 1) + ProtoBytesField(2, document);
    EXPECT_EQ(text, TextOf(root));
}

// Data that is not that message falls back to the bytes from offset 14 up to the first 0x1A.
TEST(NoteBodyTest, UnparsableDataUsesTheFixedOffset) {
    const std::string head(14, '\x07');  // wire type 7 exists in no message
    struct Case {
        const char* name;
        std::string inflated;
        std::string text;
    } cases[] = {
        {"ends at 0x1A", head + "hello\x1Arest\x1A", "hello"},
        {"runs to the end", head + "no end mark", "no end mark"},
        {"0x1A at once",
         head + "\x1A"
                "after",
         ""},
        {"exactly 14 bytes", head, ""},
        {"shorter than 14", "\x07\x01", ""},
        {"empty", "", ""},
        {"no text field",
         ProtoUIntField(1, 0) + ProtoBytesField(2, ProtoUIntField(1, 0)) + std::string(12, 'a') +
             "bc\x1A",
         "aaaabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, TextOf(c.inflated));
    }
}

TEST(NoteBodyTest, LengthsPastTheEndNeverReadOutside) {
    const std::string text = TextOfSize(40);
    const std::string good = NoteProtobuf(text);
    // A length raised past the end at each level, a varint that never ends, and one too long.
    std::vector<std::string> damaged = {
        std::string("\x08\x00\x12\x7F", 4) + good.substr(4),
        good.substr(0, 9) + "\x7F" + good.substr(10),
        good.substr(0, 11) + "\x7F" + good.substr(12),
        std::string("\x08\x00\x12", 3) + std::string(20, '\xFF'),
        std::string("\x08\x00\x12", 3) + std::string(10, '\x80') + "\x01" + good,
        std::string("\x08\x00\x12\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 13) + good,
    };
    for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));
    for (const std::string& data : damaged) {
        SCOPED_TRACE(testing::PrintToString(data));
        // Exact size so that the sanitizer sees any read past the end.
        std::vector<unsigned char> exact(data.begin(), data.end());
        size_t offset = 0;
        size_t length = 0;
        EXPECT_FALSE(FindNoteText(exact.data(), exact.size(), &offset, &length));
        const std::string result = NoteTextOf(exact.data(), exact.size());
        EXPECT_LE(result.size(), data.size());
    }
}

TEST(NoteBodyTest, BodiesThatAreNotGzip) {
    const std::string whole = GzipNoteBody(TextOfSize(3000));
    struct Case {
        const char* name;
        std::string stored;
        bool decoded;
    } cases[] = {
        {"ciphertext of a locked note", std::string("\x90\x35\xC8\x73\x20\x2C\x3B\xE7", 8), false},
        {"plain text", "this is not gzip", false},
        {"bare zlib", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8), false},
        {"gzip header only", whole.substr(0, 10), false},
        {"gzip of nothing", Gzip(""), false},
        {"empty", "", false},
        {"cut in the middle", whole.substr(0, whole.size() / 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> exact(c.stored.begin(), c.stored.end());
        std::string body;
        EXPECT_EQ(c.decoded, DecodeNoteBody(exact.data(), exact.size(), &body));
    }
    std::string body;
    EXPECT_FALSE(DecodeNoteBody(nullptr, 0, &body));
}

// A body that inflates far beyond the first buffer is inflated whole.
TEST(NoteBodyTest, InflatesBodiesOfAnySize) {
    const std::string text = std::string(3 << 20, 'a') + "the end";
    const std::string stored = GzipNoteBody(text);
    ASSERT_LT(stored.size() * 100, text.size());
    std::string body;
    ASSERT_TRUE(DecodeNoteBody(Bytes(stored), stored.size(), &body));
    EXPECT_EQ(text.size(), body.size());
    EXPECT_EQ(text, body);
}

}  // namespace
