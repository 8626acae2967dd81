/*
 * Unit tests for the shared helpers: date and duration text, delimiter and phone-character
 * cleanup, nullable column reads, big-endian reads, gzip inflation, plist reading and nesting
 * limits, object liveness and allocation, file checks and UTF-8 repair. Helpers that return C
 * strings are wrapped by Own so std::free runs at the end of each expression. Str turns a null
 * result into "<null>" so a null return can be compared as text. Date tests pin a zone with
 * ScopedTimeZone and compare against Expected, the C library's own strftime of localtime_r.
 * File-based tests write into a TempDir, and Gzip builds real gzip input with zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "big_endian.h"
#include "date_text.h"
#include "gzip.h"
#include "plist_files.h"
#include "plist_guard.h"
#include "plist_util.h"
#include "row_value.h"
#include "string_util.h"
#include "temp_dir.h"
#include "vo_base.h"
#include "vo_tool.h"

using testsupport::ScopedTimeZone;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

using Text = std::unique_ptr<char, decltype(&std::free)>;
// Takes ownership of a returned C string so std::free runs when the temporary dies at the end of
// the full expression; every text helper checked through it must hand back memory that free can
// release.
Text Own(char* text) { return Text(text, &std::free); }
// A null result becomes the text "<null>", so cases can expect a null return with a plain string
// comparison, as the DeleteDelims cases do.
std::string Str(const Text& text) { return text ? std::string(text.get()) : "<null>"; }

// Each zone checks both epochs at zero and one fixed instant: 484275781 seconds is 5605 days and
// 3781 seconds, and 5605 days after 2001-01-01 is 2016-05-07 (5478 days to 2016-01-01, then 127
// more in a leap year), while 3781 seconds is 01:03:01.
TEST(DateTextTest, DeviceAndUnixEpochsInSeveralZones) {
    struct Case {
        const char* zone;
        const char* epoch2001;
        const char* epoch1970;
        const char* instant;  // 2016-05-07 01:03:01 UTC as seconds since 2001
    } cases[] = {
        {"UTC", "2001-01-01 00:00:00", "1970-01-01 00:00:00", "2016-05-07 01:03:01"},
        {"Asia/Tokyo", "2001-01-01 09:00:00", "1970-01-01 09:00:00", "2016-05-07 10:03:01"},
        {"America/New_York", "2000-12-31 19:00:00", "1969-12-31 19:00:00", "2016-05-06 21:03:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        // Only the local offset changes between zones, so a conversion that ignored the zone would
        // fail for Tokyo and New York.
        EXPECT_EQ(c.epoch2001, Str(Own(Convert2001GMTtoDate(0))));
        // A negative count gives the same text as zero, so any time before the 2001 epoch shows as
        // the epoch itself.
        EXPECT_EQ(c.epoch2001, Str(Own(Convert2001GMTtoDate(-5))));
        // Zero here gives 1970-01-01 in local time, so this conversion counts seconds from the
        // Unix epoch.
        EXPECT_EQ(c.epoch1970, Str(Own(Convert1900GMTDate(0))));
        EXPECT_EQ(c.instant, Str(Own(Convert2001GMTtoDate(484275781))));
    }
}

// The C library's own text of instant in local time, for comparison.
std::string Expected(time_t instant) {
    // Formats with the same pattern the helpers produce, so a difference in any field, offset or
    // summer-time shift shows up as a text mismatch.
    struct tm local {};
    localtime_r(&instant, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text);
}

// Every field of the text against the C library's own formatting, over the whole range of
// device dates (1901 to 2069 for the two epochs) in a zone with summer time.
TEST(DateTextTest, TextsMatchStrftimeAcrossTheRange) {
    // Berlin changes offset twice a year, so the sweep crosses many summer-time boundaries.
    ScopedTimeZone zone("Europe/Berlin");
    // 7919 * 127 = 1005713 seconds, about 11.6 days, so samples land on ever-different seconds,
    // minutes, hours and days.
    constexpr int32_t kStep = 7919 * 127;  // odd, so every field takes many values
    // 978307200 is the seconds from 1970-01-01 to 2001-01-01 UTC (11323 days), and the bound keeps
    // 978307200 + s no larger than INT32_MAX, about 1163 samples; s is int64_t so the final step
    // past the bound cannot overflow.
    for (int64_t s = 0; s <= INT32_MAX - 978307200LL; s += kStep) {
        const int32_t seconds = static_cast<int32_t>(s);
        ASSERT_EQ(Expected(978307200LL + seconds), Str(Own(Convert2001GMTtoDate(seconds))))
            << seconds;
        // The non-allocating DateText2001 must give exactly the text of the allocating
        // Convert2001GMTtoDate for every sample.
        ASSERT_EQ(Expected(978307200LL + seconds), DateText2001(seconds)) << seconds;
    }
    // Negative input is compared only between the two 2001-based forms, since Expected would show
    // a time before 2001 where both helpers show the epoch.
    EXPECT_EQ(Str(Own(Convert2001GMTtoDate(-5))), DateText2001(-5));
    // Steps of 16091408 seconds, about 186 days, sweep the whole signed 32-bit range in about 267
    // samples, so dates before 1970 are covered too.
    for (int64_t s = INT32_MIN; s <= INT32_MAX; s += kStep * 16) {
        const int32_t seconds = static_cast<int32_t>(s);
        ASSERT_EQ(Expected(seconds), Str(Own(Convert1900GMTDate(seconds)))) << seconds;
    }
}

// Dates converted one after another, as readers convert a store's rows, in both directions and
// through every change of offset of a year: the same texts as the C library's own conversion of
// each date alone, in zones with summer time of an hour or of half an hour, without summer time,
// and in one that counts leap seconds.
TEST(DateTextTest, RunsOfDatesMatchTheCLibraryThroughOffsetChanges) {
    // 23 years from 2001 with five leap days is 8400 days, and 8400 * 86400 = 725760000.
    constexpr int32_t k2024 = 725760000;  // 2024-01-01 00:00 UTC in seconds since 2001
    // 2024 is a leap year, so 366 days end at 2025-01-01 and every offset change of that year lies
    // inside the run.
    constexpr int32_t kYear = 366 * 86400;
    // 307 seconds gives about 11.7 dates per hour at shifting minutes, so a one-hour or half-hour
    // change always falls between two close samples.
    constexpr int32_t kStep = 307;  // several dates an hour
    // Lord_Howe changes by half an hour, Kolkata never changes, and the right/ zone's seconds
    // since 1970 include leap seconds, so a helper that assumes whole days of 86400 seconds would
    // drift there.
    for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                             "Asia/Kolkata", "right/Europe/Berlin"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        // The forward run meets each change from before it.
        for (int32_t s = k2024; s <= k2024 + kYear; s += kStep) {
            ASSERT_EQ(Expected(978307200LL + s), DateText2001(s)) << s;
        }
        // The backward run meets each change from after it, so a helper that carries state from
        // the previous date must handle both directions.
        for (int32_t s = k2024 + kYear; s >= k2024; s -= kStep) {
            ASSERT_EQ(Expected(978307200LL + s), DateText2001(s)) << s;
        }
    }
}

// The text is 19 characters with the year first, so the day of month is at offsets 8 and 9; "%2d"
// pads days 1 to 9 with a blank rather than a zero, so day 5 gives " 5".
TEST(DateTextTest, CurrentDatePadsTheDayWithABlank) {
    const std::string text = Str(Own(GetCurrentDate()));
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char day[4];
    std::snprintf(day, sizeof(day), "%2d", local.tm_mday);
    ASSERT_EQ(19u, text.size());
    EXPECT_EQ(day, text.substr(8, 2));
}

// Hours are never wrapped: 360000 seconds is 100 hours, and the largest uint32_t, 4294967295, is
// 1193046 hours (4294965600 seconds) plus 1695 seconds, that is 28 minutes and 15 seconds.
TEST(DateTextTest, Durations) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "00:00:00"},    {59, "00:00:59"},      {3600, "01:00:00"},
        {3661, "01:01:01"}, {360000, "100:00:00"}, {4294967295u, "1193046:28:15"}};
    for (const auto& c : cases) EXPECT_EQ(c.second, Str(Own(ConvertSecondsToTime(c.first))));
}

// Delimiters are dropped; with a joiner, a run of delimiters between pieces becomes one joiner ("a
// b-c" gives "a+b+c") and leading or trailing ones add none ("-a-" gives "a"). A result with
// nothing left is null, not an empty string.
TEST(StringUtilTest, DeleteDelims) {
    struct Case {
        const char* text;
        const char* delims;
        const char* joiner;
        const char* expected;
    } cases[] = {
        {"1-2-3", "-", nullptr, "123"}, {"---", "-", nullptr, "<null>"},
        {"", "-", nullptr, "<null>"},   {"(408) 555-0101", " ()-", nullptr, "4085550101"},
        {"a  b-c", " -", "+", "a+b+c"}, {"-a-", "-", ",", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, Str(Own(DeleteDelims(c.text, c.delims, c.joiner))));
    }
    // A null input returns null instead of failing.
    EXPECT_EQ(nullptr, DeleteDelims(nullptr, "-", nullptr));
}

// IsPhoneFormat accepts the empty text and digits with the given separator, and the blank in "+1
// 408" makes it false; isNotPhoneNumberChar allows digits and # * + , ; and rejects the rest, the
// terminating zero included.
TEST(StringUtilTest, PhoneCharacters) {
    EXPECT_TRUE(IsPhoneFormat("138-1234", '-'));
    EXPECT_TRUE(IsPhoneFormat("", '-'));
    EXPECT_FALSE(IsPhoneFormat("+1 408", '-'));
    for (char c : std::string("0123456789#*+,;")) EXPECT_FALSE(isNotPhoneNumberChar(c)) << c;
    for (char c : std::string(" (-a.")) EXPECT_TRUE(isNotPhoneNumberChar(c)) << c;
    EXPECT_TRUE(isNotPhoneNumberChar('\0'));
}

// One trailing empty piece is dropped, as a line reader drops the end after a final newline, but
// empty pieces at the start or between separators stay; an empty input gives no pieces.
TEST(StringUtilTest, SplitWithFlagBehavesLikeALineReader) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"", {}}, {",", {""}}, {"abc", {"abc"}}, {",x", {"", "x"}}};
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        SplitWithFlag(c.first, ',', &pieces);
        EXPECT_EQ(c.second, pieces) << c.first;
    }
}

// A SQL NULL column, passed as nullptr, reads as 0, 0L or an empty string; the long form keeps
// values beyond 32 bits such as 1234567890123.
TEST(RowValueTest, NullColumns) {
    EXPECT_EQ(0, GetZeroIntIsNull(nullptr));
    EXPECT_EQ(42, GetZeroIntIsNull("42"));
    EXPECT_EQ(0L, GetZeroLongIsNull(nullptr));
    EXPECT_EQ(1234567890123L, GetZeroLongIsNull("1234567890123"));
    EXPECT_EQ("", GetEmptyStringIsNull(nullptr));
    EXPECT_EQ("x", GetEmptyStringIsNull("x"));
}

// Each read takes the offset of its most significant byte: ToUInt16 at 1 joins 0x12 and 0x34 into
// 0x1234, and ToInt16 at 0 reads 0xFF12, which is negative as int16_t.
TEST(BigEndianTest, ReadsAtOffsets) {
    const unsigned char bytes[] = {0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01};
    EXPECT_EQ(0x1234, BigEndianBitConverter::ToUInt16(bytes, 1));
    EXPECT_EQ(static_cast<int16_t>(0xFF12), BigEndianBitConverter::ToInt16(bytes, 0));
    EXPECT_EQ(0x12345678u, BigEndianBitConverter::ToUInt32(bytes, 1));
    EXPECT_EQ(static_cast<int32_t>(0x9ABCDEF0), BigEndianBitConverter::ToInt32(bytes, 5));
    // The 64-bit read at offset 1 uses bytes 1 through 8, ending at 0xF0, so the last byte of the
    // array is never read.
    EXPECT_EQ(static_cast<int64_t>(0x123456789ABCDEF0), BigEndianBitConverter::ToInt64(bytes, 1));
    EXPECT_EQ(1, VOIsLittleEndian());  // the build hosts are all little-endian
}

// windowBits 31 is zlib's 15 plus 16, which writes a gzip header and trailer instead of a zlib
// one, so GZDecompress is fed a real gzip stream.
std::string Gzip(const std::string& plain) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The output is sized from deflateBound with spare room so a single Z_FINISH call completes,
    // and total_out then trims it to the packed length.
    std::string out(deflateBound(&stream, plain.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = plain.size();
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(GzipTest, InflatesWholeOrUpToCapacity) {
    std::string plain;
    for (int i = 0; i < 5000; ++i) plain += "line " + std::to_string(i) + "\n";
    const std::string packed = Gzip(plain);
    const auto* in = reinterpret_cast<const unsigned char*>(packed.data());

    std::vector<unsigned char> out(plain.size() + 100);
    // length goes in as the buffer capacity and comes back as the bytes written; 0 means success.
    size_t length = out.size();
    ASSERT_EQ(0, GZDecompress(in, packed.size(), out.data(), &length));
    EXPECT_EQ(plain, std::string(out.begin(), out.begin() + length));

    // A capacity of 100 stops inflation after 100 bytes and still reports success, with only that
    // prefix written.
    length = 100;
    ASSERT_EQ(0, GZDecompress(in, packed.size(), out.data(), &length));
    EXPECT_EQ(plain.substr(0, 100), std::string(out.begin(), out.begin() + length));

    // Input cut in the middle of the stream: what was inflated comes back.
    length = out.size();
    // Half the packed input lacks the rest of the stream and the trailer, yet the call succeeds
    // with whatever it inflated, which must be a prefix of the plain text.
    ASSERT_EQ(0, GZDecompress(in, packed.size() / 2, out.data(), &length));
    EXPECT_GT(length, 0u);
    EXPECT_EQ(plain.substr(0, length), std::string(out.begin(), out.begin() + length));
}

// Text without a gzip header is rejected with -1.
TEST(GzipTest, RejectsDataThatIsNotGzip) {
    const std::string garbage = "this is plain text, not a gzip stream at all";
    std::vector<unsigned char> out(256);
    size_t length = out.size();
    EXPECT_EQ(-1, GZDecompress(reinterpret_cast<const unsigned char*>(garbage.data()),
                               garbage.size(), out.data(), &length));
}

// The value has non-ASCII characters so both encodings must keep UTF-8 text whole. IsBinPlist is
// true only for the binary file; ReadPlist reads both encodings and returns null for an empty
// file, a file with only the binary prefix, plain text and a missing path.
TEST(PlistUtilTest, ReadsBinaryAndXmlAndRejectsTheRest) {
    TempDir dir;
    testsupport::PlistDict dict;
    dict.String("Name", "Ünïcode ☃");
    testsupport::WritePlist(dir.Path() + "bin.plist", dict.Get(),
                            testsupport::PlistEncoding::kBinary);
    testsupport::WritePlist(dir.Path() + "xml.plist", dict.Get(), testsupport::PlistEncoding::kXml);
    WriteFile(dir.Path() + "empty.plist", "");
    WriteFile(dir.Path() + "garbage.plist", "bplist00 but nothing sensible follows");
    WriteFile(dir.Path() + "text.plist", "hello");

    EXPECT_TRUE(IsBinPlist((dir.Path() + "bin.plist").c_str()));
    EXPECT_FALSE(IsBinPlist((dir.Path() + "xml.plist").c_str()));
    EXPECT_FALSE(IsBinPlist((dir.Path() + "missing.plist").c_str()));
    for (const char* name : {"bin.plist", "xml.plist"}) {
        plist_t root = ReadPlist((dir.Path() + name).c_str());
        ASSERT_NE(nullptr, root) << name;
        // The copy is owned by the caller and released with std::free.
        char* value = CopyPlistDictString(root, "Name");
        EXPECT_STREQ("Ünïcode ☃", value);
        std::free(value);
        plist_free(root);
    }
    for (const char* name : {"empty.plist", "garbage.plist", "text.plist", "missing.plist"}) {
        EXPECT_EQ(nullptr, ReadPlist((dir.Path() + name).c_str())) << name;
    }
}

// Inserting a null string stores an empty string, so reading key "a" back gives "" and not null.
TEST(PlistUtilTest, InsertStringTurnsNullIntoEmpty) {
    plist_t dict = plist_new_dict();
    InsertPlistDictString(dict, "a", nullptr);
    InsertPlistDictString(dict, "b", "x");
    char* a = CopyPlistDictString(dict, "a");
    char* b = CopyPlistDictString(dict, "b");
    EXPECT_STREQ("", a);
    EXPECT_STREQ("x", b);
    std::free(a);
    std::free(b);
    plist_free(dict);
}

TEST(VoBaseTest, LivenessAndAllocation) {
    // Placement new into stack storage keeps the bytes readable after the explicit destructor, so
    // VoCheckAlive can look at a destroyed object without touching freed heap memory.
    alignas(VoBase) unsigned char storage[sizeof(VoBase)];
    VoBase* object = new (storage) VoBase;
    EXPECT_TRUE(VoCheckAlive(object));
    // A copy-constructed VoBase counts as alive in its own right.
    VoBase copy(*object);
    EXPECT_TRUE(copy.IsAlive());
    object->~VoBase();
    // The volatile pointer stops the compiler from reasoning about the object after its destructor
    // and folding the check away.
    VoBase* volatile stale = object;    // as a caller holding an old pointer would see it
    EXPECT_FALSE(VoCheckAlive(stale));  // the hook returns; the caller goes on
    EXPECT_FALSE(VoCheckAlive(nullptr));

    // VO_MALLOC returns zeroed memory, checked byte by byte; VO_FREE is also called with null.
    unsigned char* block = static_cast<unsigned char*>(VO_MALLOC(16));
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(0, block[i]);
    VO_FREE(block);
    VO_FREE(nullptr);
    // A VO_STRDUP copy is released with VO_FREE like any VO_MALLOC block.
    char* text = VO_STRDUP("abc");
    EXPECT_STREQ("abc", text);
    VO_FREE(text);
}

// Only regular files exist here: the folder itself, a missing path and null all give false.
// VOGetFileSize gives 5 for "12345" and 0 for a missing file, so 0 cannot tell an empty file from
// an absent one.
TEST(VoToolTest, FileExistenceAndSize) {
    TempDir dir;
    WriteFile(dir.Path() + "five", "12345");
    EXPECT_TRUE(VOIsFileExists((dir.Path() + "five").c_str()));
    EXPECT_FALSE(VOIsFileExists(dir.Path().c_str()));  // a folder is not a file
    EXPECT_FALSE(VOIsFileExists((dir.Path() + "none").c_str()));
    EXPECT_FALSE(VOIsFileExists(nullptr));
    EXPECT_EQ(5u, VOGetFileSize((dir.Path() + "five").c_str()));
    EXPECT_EQ(0u, VOGetFileSize((dir.Path() + "none").c_str()));
}

}  // namespace

namespace {

// Each byte of a damaged sequence becomes its own replacement character: the two-byte overlong
// form gives two, the surrogate three, the sequence past U+10FFFF four, and a cut sequence one per
// byte present. IsValidUtf8 must be true exactly when ValidUtf8 leaves the text unchanged.
TEST(Utf8Test, DamagedSequencesBecomeReplacementCharacters) {
    const std::string kFffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"ascii", "plain", "plain"},
        {"whole characters", "K\xC3\xB6ln \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "K\xC3\xB6ln \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"stray byte",
         "a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"cut at the end", "caf\xC3", "caf" + kFffd},
        {"overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"continuation alone", "\x80x", kFffd + "x"},
        // Long ASCII runs are skipped eight bytes at a time; what follows them is still checked.
        {"stray byte after a long ascii run",
         "sixteen letters!\xFF"
         "tail",
         "sixteen letters!" + kFffd + "tail"},
        {"cut after a long ascii run", "exactly eight\xE6\x97", "exactly eight" + kFffd + kFffd},
        {"character between long ascii runs", "twelve bytes\xC3\xB6twelve bytes",
         "twelve bytes\xC3\xB6twelve bytes"},
        {"empty", "", ""},
    };
    // The long-run cases place the damaged or valid bytes after whole eight-byte blocks and after
    // a partial one, so both the block skip and the byte-by-byte tail are exercised.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.out, ValidUtf8(c.in));
        EXPECT_EQ(c.in == c.out, IsValidUtf8(c.in));
    }
}

// Nesting at the bound is a list like any other; one level more is refused before libplist
// sees it, in both encodings.
TEST(PlistGuardTest, NestingUpToTheBoundIsReadAndBeyondIsRefused) {
    TempDir tmp;
    for (const bool binary : {false, true}) {
        // The root array counts as level one and each pass adds one nested array, so depth levels
        // means depth - 1 inner arrays.
        for (const size_t depth : {kMaxPlistDepth, kMaxPlistDepth + 1}) {
            SCOPED_TRACE(std::string(binary ? "binary " : "XML ") + std::to_string(depth));
            plist_t root = plist_new_array();
            plist_t inner = root;
            for (size_t level = 1; level < depth; ++level) {
                plist_t child = plist_new_array();
                plist_array_append_item(inner, child);
                inner = child;
            }
            const std::string path = tmp.Path() + "nested.plist";
            testsupport::WritePlist(
                path, root,
                binary ? testsupport::PlistEncoding::kBinary : testsupport::PlistEncoding::kXml);
            // The tree is freed right after writing; only the file is read back.
            plist_free(root);
            const char* problem = nullptr;
            plist_t read = ReadPlist(path.c_str(), &problem);
            // At kMaxPlistDepth the read succeeds with no problem text; one level more returns
            // null and sets problem to "nested too deeply".
            if (depth <= kMaxPlistDepth) {
                EXPECT_NE(nullptr, read);
                EXPECT_EQ(nullptr, problem);
            } else {
                EXPECT_EQ(nullptr, read);
                EXPECT_STREQ("nested too deeply", problem);
            }
            plist_free(read);
        }
    }
}

}  // namespace
