// Notes (content type 4) from notes.sqlite and NoteStore.sqlite, on both manifest types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "notes_fixture.h"
#include "sqlite_file.h"
#include "staged_backup.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

const char kHomeDomain[] = "HomeDomain";
const char kNotesDomain[] = "AppDomainGroup-group.com.apple.notes";
const char kNotesPath[] = "Library/Notes/notes.sqlite";
const char kNoteStorePath[] = "NoteStore.sqlite";

// A backup with notes databases written by the fixtures.
class NotesBackup : public StagedBackup {
public:
    explicit NotesBackup(ManifestFormat format) : StagedBackup(format) {}

    void AddNotesDb(const std::vector<OldNoteRow>& rows) {
        const std::string path = Stage();
        WriteNotesDb(path, rows);
        Builder().AddFileFrom(kHomeDomain, kNotesPath, path);
    }
    void AddNoteStore(const std::vector<NoteStoreRow>& rows,
                      NoteStoreLayout layout = NoteStoreLayout::kCreationDate) {
        const std::string path = Stage();
        WriteNoteStoreDb(path, rows, layout);
        Builder().AddFileFrom(kNotesDomain, kNoteStorePath, path);
    }
    PlistPtr Notes() { return Content(kContentNotes); }
};

struct ExpectedNote {
    std::string created, modified, title, body;
};

void ExpectNotes(const PlistPtr& notes, const std::vector<ExpectedNote>& expected) {
    ASSERT_TRUE(notes);
    ASSERT_EQ(PLIST_ARRAY, plist_get_node_type(notes.get()));
    ASSERT_EQ(expected.size(), ArraySize(notes));
    const std::vector<std::string> keys = {"create_date", "modify_date", "title", "body"};
    for (uint32_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        plist_t note = Item(notes, i);
        EXPECT_EQ(keys, DictKeys(note));
        EXPECT_EQ(expected[i].created, DictString(note, "create_date"));
        EXPECT_EQ(expected[i].modified, DictString(note, "modify_date"));
        EXPECT_EQ(expected[i].title, DictString(note, "title"));
        EXPECT_EQ(expected[i].body, DictString(note, "body"));
    }
}

std::string Xml(const PlistPtr& tree) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree.get(), &xml, &length);
    std::string text(xml, length);
    free(xml);
    return text;
}

class NoteTest : public testing::TestWithParam<ManifestFormat> {
protected:
    ScopedTimeZone utc_{"UTC"};
};

INSTANTIATE_TEST_SUITE_P(BothManifests, NoteTest,
                         testing::Values(ManifestFormat::kMbdb, ManifestFormat::kDb));

TEST_P(NoteTest, OlderNotesFirstThenTheStoreMostRecentlyModifiedFirst) {
    NotesBackup backup(GetParam());
    backup.AddNotesDb({{600000000, 600000000.9, "Groceries", "milk\neggs"},
                       {std::nullopt, 86400, std::nullopt, std::nullopt}});
    const std::string cipher("\x90\x35\xC8\x73\x20\x2C\x3B\xE7\x11\x22", 10);
    NoteStoreRow folder;
    folder.modified = 700000500;
    folder.title = "Notes";
    folder.hasNoteData = false;
    backup.AddNoteStore({
        {700000000, 700000100, "Oldest", GzipNoteBody("first"), false},
        {0, 700000300.75, "Newest", GzipNoteBody("third"), false},
        folder,
        {700000000, 700000400, "Locked", cipher, true},
        {700000000, 700000450, "No data", std::nullopt, false},
        {std::nullopt, 700000200, std::nullopt, GzipNoteBody(""), false},
    });
    ExpectNotes(backup.Notes(),
                {{"2020-01-06 10:40:00", "2020-01-06 10:40:00", "Groceries", "milk\neggs"},
                 {"", "2001-01-02 00:00:00", "", ""},
                 {"2001-01-01 00:00:00", "2023-03-08 20:31:40", "Newest", "third"},
                 {"", "2023-03-08 20:30:00", "", ""},
                 {"2023-03-08 20:26:40", "2023-03-08 20:28:20", "Oldest", "first"}});
}

TEST_P(NoteTest, StoreBodiesOfEveryLengthComeBackWhole) {
    std::vector<std::string> texts = {"ok",
                                      "Gr\xC3\xBC\xC3\x9F"
                                      "e aus K\xC3\xB6ln \xF0\x9F\x98\x80"};
    for (size_t size : {100, 200, 3400, 20000}) {
        std::string text;
        while (text.size() < size) text += "\xE6\x97\xA5 " + std::to_string(text.size()) + "\n";
        text.resize(size - size % 4);
        // The cut keeps whole characters (half of one would show as U+FFFD); the size stays.
        size_t lead = text.size();
        while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
        const size_t tail = text.size() - (lead - 1);
        if (lead > 0 && static_cast<unsigned char>(text[lead - 1]) >= 0xE0 && tail < 3) {
            text.replace(lead - 1, tail, tail, ' ');
        }
        texts.push_back(text);
    }
    std::vector<NoteStoreRow> rows;
    std::vector<ExpectedNote> expected;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string title = "note " + std::to_string(i);
        rows.push_back({0, 1000.0 - i, title, GzipNoteBody(texts[i]), false});
        expected.push_back({"2001-01-01 00:00:00", "", title, texts[i]});
    }
    NotesBackup backup(GetParam());
    backup.AddNoteStore(rows);
    const PlistPtr notes = backup.Notes();
    ASSERT_EQ(texts.size(), ArraySize(notes));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].size());
        EXPECT_EQ(expected[i].title, DictString(Item(notes, i), "title"));
        EXPECT_EQ(texts[i], DictString(Item(notes, i), "body"));
    }
}

TEST_P(NoteTest, StoresWithoutZCreationDateStillList) {
    NotesBackup backup(GetParam());
    backup.AddNoteStore({{86400, 700000000, "Shopping", GzipNoteBody("milk"), false}},
                        NoteStoreLayout::kCreationDate3Only);
    ExpectNotes(backup.Notes(),
                {{"2001-01-02 00:00:00", "2023-03-08 20:26:40", "Shopping", "milk"}});
}

TEST_P(NoteTest, EveryCallReadsAgainAndChangesNothing) {
    NotesBackup backup(GetParam());
    backup.AddNotesDb({{1, 2, "a", "b"}});
    backup.AddNoteStore({{3, 4, "c", GzipNoteBody("d"), false}});
    const PlistPtr first = backup.Notes();
    const auto before = SnapshotFolder(backup.Path());
    AnalyzedBackup analyzed(backup.Path());
    const PlistPtr second = analyzed.Content(kContentNotes);
    const PlistPtr third = analyzed.Content(kContentNotes);
    EXPECT_EQ(2u, ArraySize(first));
    EXPECT_EQ(Xml(first), Xml(second));
    EXPECT_EQ(Xml(second), Xml(third));
    EXPECT_NE(second.get(), third.get());
    EXPECT_EQ(before, SnapshotFolder(backup.Path()));
}

TEST(NoteKindTest, BackupsWithoutNotesGiveAnEmptyArray) {
    NotesBackup backup(ManifestFormat::kDb);
    const PlistPtr notes = backup.Notes();
    ASSERT_TRUE(notes);
    EXPECT_EQ(0u, ArraySize(notes));
}

// Damaged databases in place of either file: no crash, whatever can be read.
TEST(NoteKindTest, DamagedDatabases) {
    ScopedTimeZone utc("UTC");
    TempDir work;
    const std::string good = work.Path() + "good";
    WriteNoteStoreDb(good, {{1, 2, "t", GzipNoteBody("whole"), false}});
    const std::string goodBytes = ReadFile(good);
    const std::string gzipHex = [] {
        std::string hex;
        char digits[3];
        for (unsigned char c : GzipNoteBody("typed")) {
            std::snprintf(digits, sizeof(digits), "%02X", c);
            hex += digits;
        }
        return hex;
    }();
    const std::string huge(4 << 20, 'h');
    const std::string storeTables =
        "CREATE TABLE ZICCLOUDSYNCINGOBJECT (Z_PK INTEGER PRIMARY KEY, ZCREATIONDATE, "
        "ZMODIFICATIONDATE1, ZTITLE1, ZNOTEDATA);"
        "CREATE TABLE ZICNOTEDATA (Z_PK INTEGER PRIMARY KEY, ZDATA);";
    const std::string oldTables =
        "CREATE TABLE ZNOTE (Z_PK INTEGER PRIMARY KEY, ZCREATIONDATE, ZMODIFICATIONDATE, ZTITLE, "
        "ZBODY);"
        "CREATE TABLE ZNOTEBODY (Z_PK INTEGER PRIMARY KEY, ZCONTENT);";
    struct Case {
        const char* name;
        const char* relativePath;
        std::string script;  // SQL, or raw bytes when `raw`
        bool raw;
        std::vector<std::string> bodies;
    } cases[] = {
        {"garbage", kNoteStorePath, std::string(5000, '\x5A'), true, {}},
        {"empty file", kNotesPath, "", true, {}},
        {"header only", kNoteStorePath, goodBytes.substr(0, 100), true, {}},
        {"cut in half", kNoteStorePath, goodBytes.substr(0, goodBytes.size() / 2), true, {}},
        {"other tables", kNoteStorePath, "CREATE TABLE t (a);", false, {}},
        {"old tables missing", kNotesPath, "CREATE TABLE ZNOTE (Z_PK);", false, {}},
        {"text dates, text and integer data, blob title",
         kNoteStorePath,
         storeTables + "INSERT INTO ZICNOTEDATA VALUES (1, x'" + gzipHex +
             "'), (2, 'not gzip'), (3, 42);"
             "INSERT INTO ZICCLOUDSYNCINGOBJECT VALUES (1, 'yesterday', 'soon', x'41', 1),"
             "(2, 1, 2, 't', 2), (3, 1, 2, 't', 3), (4, 1, 2, 't', 99);",
         false,
         {"typed"}},
        {"NULL in every column",
         kNoteStorePath,
         storeTables + "INSERT INTO ZICNOTEDATA VALUES (1, NULL);"
                       "INSERT INTO ZICCLOUDSYNCINGOBJECT VALUES (1, NULL, NULL, NULL, NULL),"
                       "(2, NULL, NULL, NULL, 1);",
         false,
         {}},
        {"old notes with NULLs and a huge body",
         kNotesPath,
         oldTables + "INSERT INTO ZNOTEBODY VALUES (1, NULL), (2, '" + huge +
             "');"
             "INSERT INTO ZNOTE VALUES (1, NULL, NULL, NULL, 1), (2, 'x', 1e300, '" +
             huge + "', 2), (3, 1, 1, NULL, NULL);",
         false,
         {"", huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotesBackup backup(ManifestFormat::kDb);
        if (c.raw) {
            backup.Builder().AddFile(kNotesDomain, c.relativePath, c.script);
        } else {
            const std::string path = work.Path() + "case.sqlite";
            WriteSqlite(path, c.script);
            backup.Builder().AddFileFrom(kNotesDomain, c.relativePath, path);
        }
        const PlistPtr notes = backup.Notes();
        ASSERT_TRUE(notes);
        ASSERT_EQ(c.bodies.size(), ArraySize(notes));
        for (uint32_t i = 0; i < c.bodies.size(); ++i) {
            EXPECT_EQ(c.bodies[i], DictString(Item(notes, i), "body"));
            EXPECT_EQ(4u, DictKeys(Item(notes, i)).size());
        }
    }
}

// The same texts as the note stores of the real data, exported by another tool.
std::map<std::string, std::string> AnswerKey(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> bodies;
    std::string line, name, *open = nullptr, ignored;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        const std::string key = line.compare(0, 5, "note.") == 0 && equals != std::string::npos
                                    ? line.substr(0, equals)
                                    : std::string();
        if (key.empty()) {
            if (open != nullptr) *open += "\n" + line;
            continue;
        }
        const std::string value = line.substr(equals + 1);
        if (key == "note.name") name = value;
        if (key == "note.plaintext") {
            open = &bodies[name];
            *open = value;
        } else {
            open = &ignored;
        }
    }
    return bodies;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

TEST(NoteRealDataTest, RealNoteStores) {
    const std::string dir = QUILLMARK_REALDATA_DIR;
    if (!std::ifstream(dir + "/README.md")) {
        GTEST_SKIP() << "real data folder " << dir << " is absent";
    }
    const struct {
        const char* file;
        const char* answers;
        size_t notes;
    } stores[] = {
        {"plaso/NoteStore.sqlite", nullptr, 4},
        {"ios-backup-parser/notes.1.NoteStore.sqlite", nullptr, 3},
        {"apple-notes-parser/NoteStore-macOS-12-Monterey.sqlite",
         "apple-notes-parser/Notes-macOS-12-Monterey.txt", 6},
        {"apple-notes-parser/NoteStore-macOS-13-Ventura.sqlite",
         "apple-notes-parser/Notes-macOS-13-Ventura.txt", 7},
        {"apple-notes-parser/NoteStore-macOS-14-Sonoma.sqlite",
         "apple-notes-parser/Notes-macOS-14-Sonoma.txt", 7},
        {"apple-notes-parser/NoteStore-macOS-15-Seqoia.sqlite",
         "apple-notes-parser/Notes-macOS-15-Seqoia.txt", 8},
        {"apple-notes-parser/NoteStore-macOS-26-Tahoe.sqlite",
         "apple-notes-parser/notes_macOS-26-Tahoe-beta.txt", 7},
    };
    for (const auto& store : stores) {
        SCOPED_TRACE(store.file);
        NotesBackup backup(ManifestFormat::kDb);
        backup.Builder().AddFileFrom(kNotesDomain, kNoteStorePath, dir + "/" + store.file);
        const PlistPtr notes = backup.Notes();
        EXPECT_EQ(store.notes, ArraySize(notes));
        const auto answers = store.answers ? AnswerKey(dir + "/" + store.answers)
                                           : std::map<std::string, std::string>();
        size_t compared = 0;
        for (uint32_t i = 0; i < ArraySize(notes); ++i) {
            plist_t note = Item(notes, i);
            const auto answer = answers.find(DictString(note, "title"));
            if (answer == answers.end()) continue;
            ++compared;
            EXPECT_EQ(TrimEnd(answer->second), TrimEnd(DictString(note, "body")));
        }
        std::cout << "[ real data ] " << store.file << ": " << ArraySize(notes) << " notes, "
                  << compared << " bodies equal to the answer key";
        if (ArraySize(notes) > 0) {
            plist_t note = Item(notes, 0);
            std::cout << "; first: \"" << DictString(note, "title") << "\" modified "
                      << DictString(note, "modify_date") << ", body of "
                      << DictString(note, "body").size() << " bytes";
        }
        std::cout << std::endl;
    }
}

}  // namespace
