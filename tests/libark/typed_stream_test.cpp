// Message texts from archived attributed strings: shapes devices write, damaged archives, and
// the device-written archives of a real Messages database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "typed_stream.h"
#include "typed_stream_archive.h"

using namespace testsupport;

namespace {

// Passes the archive's bytes with their exact size, so zero bytes inside an archive are read as
// data rather than ending it.
std::string TextOf(const std::string& archive) {
    return TypedStreamText(reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
}

constexpr char kPart[] = "__kIMMessagePartAttributeName";
constexpr char kTransfer[] = "__kIMFileTransferGUIDAttributeName";
// In the attachment case the runs count characters rather than bytes: "Look " gives a run of 5,
// and this three-byte sequence a run of 1.
const std::string kObjectReplacement = "\xEF\xBF\xBC";

TEST(TypedStreamTest, TextOfArchivesAsDevicesWriteThem) {
    const std::string emoji = "Caf\xC3\xA9 \xF0\x9F\x98\x80 \xF0\x9D\x96\x8D";  // é, 😀, 𝖍
    // 40000 is above 32767, so it cannot be held as a signed 16-bit length; 300 is too big for a
    // single length byte.
    const std::string longText(40000, 'a');                                      // 32-bit length
    const std::string mediumText(300, 'b');                                      // 16-bit length
    const std::string withPicture = "Look " + kObjectReplacement;
    const struct {
        const char* name;
        TypedStreamBody body;
    } cases[] = {
        {"plain text", {"Hello there", {}, false}},
        {"empty text", {"", {}, false}},
        {"emoji and text outside the basic plane", {emoji, {}, false}},
        {"16-bit length", {mediumText, {}, false}},
        {"32-bit length", {longText, {}, false}},
        {"text with an attachment run",
         {withPicture,
          {{5, {{kPart, "0"}}}, {1, {{kPart, "1"}, {kTransfer, "at_0_1A2B"}}}},
          false}},
        {"a mention",
         {"Hi Ann",
          {{3, {{kPart, "0"}}},
           {3, {{kPart, "0"}, {"__kIMMentionConfirmedMention", "+15550102000"}}}},
          false}},
        {"a link",
         {"https://example.com/a",
          {{21, {{kPart, "0"}, {"__kIMLinkAttributeName", "https://example.com/a"}}}},
          false}},
        {"an edited message's earlier text", {"Frist try", {}, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Round trip: the archive is built from the body, and reading it back must give the body's
        // text unchanged, whatever runs or flag it carries.
        EXPECT_EQ(c.body.text, TextOf(TypedStreamArchive(c.body)));
    }
}

TEST(TypedStreamTest, DamagedArchivesGiveNoText) {
    const std::string good = TypedStreamArchive({"Hello there", {}, false});
    // Asserted first, because every offset below is found in this archive and would mean nothing
    // if it did not read.
    ASSERT_EQ("Hello there", TextOf(good));
    // Every cut before the text's last byte leaves no text.
    const size_t textEnd = good.find("Hello there") + 11;
    for (size_t cut = 0; cut < textEnd; ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_EQ("", TextOf(good.substr(0, cut)));
    }
    // Cuts from the end of the text to the whole archive only lose the runs, and the text is still
    // returned.
    for (size_t cut = textEnd; cut <= good.size(); ++cut) {
        SCOPED_TRACE("runs cut at " + std::to_string(cut));
        EXPECT_EQ("Hello there", TextOf(good.substr(0, cut)));
    }

    // The byte just before the text holds its length, which 11 fits in one byte; the length cases
    // overwrite that one byte with longer forms.
    const size_t length = good.find("Hello there") - 1;
    const size_t nsObjectRef = good.find("NSString") + 9;  // superclass reference after version
    // Pins the offset so the class-reference case overwrites the byte it means to.
    ASSERT_EQ('\x95', good[nsObjectRef]);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    // Each case splices good at the offsets found above, or replaces it outright, so exactly one
    // part of an otherwise readable archive is wrong.
    std::vector<Damage> cases = {
        {"wrong version", "\x05" + good.substr(1)},
        {"wrong signature", good.substr(0, 2) + "streamtypeX" + good.substr(13)},
        {"signature length", good.substr(0, 1) + "\x0A" + good.substr(2)},
        {"huge length", good.substr(0, length) + std::string("\x82\xFF\xFF\xFF\x7F", 5) +
                            good.substr(length + 1)},
        {"negative length", good.substr(0, length) + "\x81\x00\x80" + good.substr(length + 1)},
        {"class reference past the table",
         good.substr(0, nsObjectRef) + "\xA0" + good.substr(nsObjectRef + 1)},
        {"type reference past the table",
         good.substr(0, length - 3) + "\xA0" + good.substr(length)},
        {"tag where a length belongs",
         good.substr(0, length) + "\x86" + good.substr(length + 1)},
        {"root that is not a string holder", good.substr(0, good.find("NSMutableString") - 3) +
                                                 "\x95\x86"},
        {"empty", ""},
        {"keyed archive", "bplist00\xD4\x01\x02\x03"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ("", TextOf(d.bytes));
    }
    // A null pointer with a nonzero size must also give no text.
    EXPECT_EQ("", TypedStreamText(nullptr, 5));
}

// Archives written by a device, beside the text the database keeps. Two rows were edited in the
// text column only when the file was published: their archives still say "Microsoft Office",
// with lengths that agree with that text, so there the archive's own text is the answer.
TEST(TypedStreamTest, RealMessagesDatabase) {
    const std::string path = std::string(QUILLMARK_REALDATA_DIR) + "/plaso/imessage_chat.db";
    // The database is outside the repository, so the test is skipped rather than failed when it is
    // absent.
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    }
    sqlite3* db = nullptr;
    // Read-only, and immutable=1 tells SQLite the file cannot change, so it takes no locks and
    // writes no journal beside the data.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(("file:" + path + "?immutable=1").c_str(), &db,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr));
    sqlite3_stmt* statement = nullptr;
    // Ordered by rowid so that the trace names messages in a fixed order.
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db,
                                            "select rowid, text, attributedBody from message "
                                            "order by rowid",
                                            -1, &statement, nullptr));
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        const int64_t rowid = sqlite3_column_int64(statement, 0);
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 2));
        // The size is read after the blob pointer, the order SQLite needs for the two to agree.
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, 2));
        SCOPED_TRACE("message " + std::to_string(rowid));
        if (rowid == 6 || rowid == 10) {
            const size_t at = text.find("Open Office");
            ASSERT_NE(std::string::npos, at);
            // Replaces the four characters of "Open", giving "Microsoft Office" as the archive
            // holds it.
            text.replace(at, 4, "Microsoft");
        }
        EXPECT_EQ(text, TypedStreamText(blob, size));
    }
    // The statement is finalized before the connection is closed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Ten rows are expected, so a table read short fails even when every row read matched.
    EXPECT_EQ(10, rows);
}

}  // namespace
