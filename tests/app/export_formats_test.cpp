// The formats beside HTML, each read back by a strict reader: CSV holds exactly the rows of the
// HTML report, JSON parses and keeps every text, vCard and iCalendar keep to their line rules
// and give back the texts after unescaping. And the report's header and links.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <nlohmann/json.hpp>

#include "domain/dh_array.h"
#include "domain/export_content_lines.h"
#include "domain/export_csv.h"
#include "domain/export_obj.h"
#include "domain/kind_table.h"
#include "export_support.h"
#include "format_checks.h"
#include "temp_dir.h"

using namespace exporttest;
using namespace formatcheck;
using testsupport::TempDir;

namespace {

// Texts that break naive writers: separators of every format, quotes, line breaks of every
// kind, markup, characters beyond ASCII.
const char kNasty[] = "a,b;c \"q\" \\ <b>&amp;</b>\r\nline2\nline3\rend ü 東京";

// CsvField quotes a field only when it holds a comma, a double quote, LF or CR, and doubles each
// quote inside, so say "hi" becomes "say ""hi""". An empty text stays empty rather than "".
// Leading plus signs, padding spaces and non-ASCII text pass through unchanged.
TEST(CsvFieldTest, QuotesOnlyWhatMustBeQuoted) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"+1 555 0100", "+1 555 0100"},
        {" padded ", " padded "},
        {"ü 東京", "ü 東京"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.field, CsvField(c.text));
    }
}

TEST(ContentLineTest, EscapesTextAndFoldsWithoutSplittingCharacters) {
    // Comma, semicolon and backslash each get a backslash, and CRLF, LF and CR each become a
    // single \n. Here the CRLF after "d" gives one \n, not two.
    EXPECT_EQ("a\\,b\\;c \\\\ d\\ne\\nf\\ng", EscapeContentText("a,b;c \\ d\r\ne\nf\rg"));
    // Tab is kept while other control characters such as BEL are dropped.
    EXPECT_EQ("tab\tkept bell gone", EscapeContentText("tab\tkept bell\a gone"));
    // The pieces take one to four bytes in UTF-8. Two hundred of them force the NOTE line to be
    // folded, and the parser must give back the whole text as one line, which fails if a fold cuts
    // a multi-byte character.
    for (const std::string& piece : {std::string("x"), std::string("ü"), std::string("東"),
                                     std::string("😀")}) {
        SCOPED_TRACE(piece);
        std::string long_text;
        for (int i = 0; i < 200; ++i) long_text += piece;
        ContentLines lines;
        lines.AddText("NOTE", long_text);
        std::vector<ContentLine> parsed;
        std::string error;
        ASSERT_TRUE(ParseContentLines(lines.Text(), &parsed, &error)) << error;
        ASSERT_EQ(1u, parsed.size());
        EXPECT_EQ(long_text, parsed[0].value);
    }
}

// Only http, https and ftp count as links, whatever their case. A leading space, a space or line
// break inside, an empty host, or any other scheme is rejected.
TEST(LinkTest, OnlyWebAndFtpAddressesBecomeLinks) {
    const struct {
        const char* url;
        bool link;
    } cases[] = {
        {"https://example.com/a?b=1&c=2", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"ftp://files.example.com/x", true},
        {"javascript:alert(1)", false},
        {"JavaScript://%0aalert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"mailto:a@example.com", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nx", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.link, IsLinkableUrl(c.url));
    }
}

// One device with records for every table kind. kNasty fills the free-text fields, and edge cases
// sit beside it: an empty call, a birthday that is no date, properties with explicit kinds, and an
// all-day calendar item.
class FormatExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The apostrophe and angle brackets must come out escaped in the HTML report header and
        // raw in JSON.
        device_.deviceName = "Eve's <iPhone>";
        device_.productName = "iPhone";
        device_.productType = "iPhone7,2";
        device_.productVersion = "12.5.7";
        device_.serialNumber = "F17ABC";
        device_.lastBackupDate = "2024-03-14 09:00:00";

        device_.callHistory = std::make_unique<CallHistoryList>();
        auto call = std::make_unique<CallHistory>();
        call->name = wxString::FromUTF8(kNasty);
        call->address = "+1 555 0100";
        call->date = "2014-03-01 10:00:00";
        call->type = "Incoming";
        call->duration = "00:01:02";
        device_.callHistory->push_back(std::move(call));
        // A second, entirely empty call; the mismatched-format test counts two calls not written.
        device_.callHistory->push_back(std::make_unique<CallHistory>());

        device_.contacts = std::make_unique<ContactList>();
        auto contact = std::make_unique<Contact>();
        contact->name = wxString::FromUTF8(kNasty);
        contact->organization = "Acme, Inc.";
        contact->department = "R;D";
        contact->note = "first\nsecond";
        contact->birthday = "1980-01-02";
        contact->nickName = "E";
        // These properties have no property_kinds, so their values' shapes decide. The vCard test
        // expects one TEL, one EMAIL and one URL from them.
        contact->properties.push_back(new ContactProperty("Mobile", "+1 (555) 010-0200"));
        contact->properties.push_back(new ContactProperty("Home", "eve@example.com"));
        contact->properties.push_back(new ContactProperty("HomePage", "https://eve.example/"));
        contact->properties.push_back(new ContactProperty("Home", "Street: 1 Main St, Town"));
        device_.contacts->push_back(std::move(contact));
        auto plain = std::make_unique<Contact>();
        plain->name = "Bob";
        // A birthday that does not parse as a date must come out as a text-valued BDAY.
        plain->birthday = "not a date";
        device_.contacts->push_back(std::move(plain));
        // The device's kinds decide over what the values look like.
        auto kinded = std::make_unique<Contact>();
        kinded->name = "Kai";
        for (const auto& [label, value, kind] :
             {std::tuple<const char*, const char*, const char*>{"Work", "1-800-FLOWERS", "phone"},
              {"Home", "kai at example dot com", "email"},
              {"Home", "1 Main St", "address"}}) {
            // property_kinds runs parallel to properties, one kind per entry. The kind wins over
            // the value's look: the lettered number stays a TEL, and the spelled-out address stays
            // an EMAIL.
            kinded->properties.push_back(new ContactProperty(label, value));
            kinded->property_kinds.push_back(kind);
        }
        device_.contacts->push_back(std::move(kinded));

        device_.messages = std::make_unique<SmsList>();
        auto talk = std::make_unique<Sms>();
        talk->another = wxString::FromUTF8("Zoë");
        talk->phone = "+44 20 7946 0000";
        for (const char* text : {"Hi", kNasty}) {
            auto* message = new Message;
            message->text = wxString::FromUTF8(text);
            message->date = "2015-01-01 10:00:00";
            // The first message gets type 1 and the second 0; the JSON test reads these back as
            // "sent" and "received".
            message->type = talk->messages.empty() ? 1 : 0;
            talk->messages.push_back(message);
        }
        device_.messages->push_back(std::move(talk));

        device_.notes = std::make_unique<NoteList>();
        auto note = std::make_unique<Note>();
        note->create_date = "2016-02-02 02:02:02";
        note->title = "Shopping";
        note->body = wxString::FromUTF8(kNasty);
        device_.notes->push_back(std::move(note));

        device_.safari = std::make_unique<SafariHistoryList>();
        // One URL with a query, an ampersand and quotes, and one javascript URL. The report must
        // link the first and only show the second as text.
        for (const char* url : {"https://example.org/?a=1&b=\"2\"", "javascript:alert(1)"}) {
            auto entry = std::make_unique<SafariHistory>();
            entry->title = wxString::FromUTF8(kNasty);
            entry->type = "History";
            entry->url = url;
            device_.safari->push_back(std::move(entry));
        }

        // Calendar and reminders get the same two items, a timed one and an all-day one.
        // "NO"/"YES" feed the all_day booleans, and "Completed"/"Uncompleted" feed the STATUS
        // values of the reminders.
        for (auto* list : {&device_.calendar, &device_.reminders}) {
            *list = std::make_unique<CalendarList>();
            auto timed = std::make_unique<Calendar>();
            timed->title = wxString::FromUTF8(kNasty);
            timed->location = "Room 1, floor 2";
            timed->description = "bring; things";
            timed->url = "https://meet.example/x";
            timed->start_date = "2017-03-03 09:00:00";
            timed->end_date = "2017-03-03 10:30:00";
            timed->all_day = "NO";
            timed->status = "Completed";
            (*list)->push_back(std::move(timed));
            auto allDay = std::make_unique<Calendar>();
            allDay->title = "Holiday";
            allDay->start_date = "2017-04-01 00:00:00";
            allDay->end_date = "2017-04-01 23:59:59";
            allDay->all_day = "YES";
            allDay->status = "Uncompleted";
            (*list)->push_back(std::move(allDay));
        }
    }

    // Exports every record of kind in format into a folder of its own; the file's path.
    std::string Export(TreeCtrlIcon_Kind kind, ExportFormat format, int* failed = nullptr) {
        // Each format writes into its own folder, named by FormatName under out_. Every row index
        // from 0 to Count-1 is selected, and the exporter's return value is the number of rows not
        // written.
        ExportObj obj;
        obj.device = &device_;
        obj.kind = kind;
        obj.format = format;
        obj.output_dir = wxString::FromUTF8(out_.Path() + FormatName(format));
        testsupport::MakeDirs(out_.Path() + FormatName(format));
        for (size_t i = 0; i < KindOf(kind).Count(device_); ++i) {
            obj.rows.push_back(static_cast<int>(i));
        }
        const int notWritten = KindOf(kind).exporter(&obj);
        if (failed != nullptr) *failed = notWritten;
        const std::vector<std::string> files = ListFolder(out_.Path() + FormatName(format));
        // A path comes back only when the folder holds exactly one file, and "" otherwise. Callers
        // therefore remove each file before exporting the next kind into the same format folder.
        return files.size() == 1 ? out_.Path() + FormatName(format) + "/" + files[0] : "";
    }

    std::string Read(const std::string& path) { return testsupport::ReadFile(path); }

    Device device_;
    TempDir out_;
};

// The seven kinds whose records are tables of text; the camera roll, which copies files, is tested
// on its own.
const TreeCtrlIcon_Kind kTableKinds[] = {
    TreeCtrlIcon_CallHistory, TreeCtrlIcon_Contacts, TreeCtrlIcon_Messages,
    TreeCtrlIcon_Notes,       TreeCtrlIcon_Safari,   TreeCtrlIcon_Calendar,
    TreeCtrlIcon_Reminders,
};

TEST_F(FormatExportTest, CsvHoldsExactlyTheRowsOfTheReport) {
    for (const TreeCtrlIcon_Kind kind : kTableKinds) {
        SCOPED_TRACE(KindOf(kind).key);
        // HTML and CSV land in different folders, so each folder holds a single file and Export
        // can return its path.
        const std::string html = Export(kind, ExportFormat::Html);
        const std::string csv = Export(kind, ExportFormat::Csv);
        ASSERT_FALSE(csv.empty());
        EXPECT_EQ(".csv", csv.substr(csv.size() - 4));
        CsvRows rows;
        std::string error;
        ASSERT_TRUE(ParseCsv(Read(csv), &rows, &error)) << error;
        const Report report = ReadReport(html);
        // report.rows includes the header row (two Safari entries give three rows below), so the
        // CSV's first row must equal the table header, cell for cell.
        ASSERT_EQ(report.rows.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(report.rows[r].cells, rows[r]);
        // Removing both files keeps each folder at one file for the next kind.
        std::filesystem::remove(html);
        std::filesystem::remove(csv);
    }
}

TEST_F(FormatExportTest, JsonParsesAndKeepsEveryText) {
    for (const TreeCtrlIcon_Kind kind : kTableKinds) {
        SCOPED_TRACE(KindOf(kind).key);
        const std::string path = Export(kind, ExportFormat::Json);
        ASSERT_FALSE(path.empty());
        // parse throws on malformed JSON, which fails the test.
        const nlohmann::json document = nlohmann::json::parse(Read(path));
        EXPECT_EQ("quillmark-export", document.at("schema"));
        EXPECT_EQ(1, document.at("version"));
        EXPECT_EQ(KindOf(kind).key, document.at("kind"));
        EXPECT_EQ("Eve's <iPhone>", document.at("source").at("device_name"));
        EXPECT_EQ("12.5.7", document.at("source").at("ios_version"));
        // Every record gets an item, the empty call included.
        EXPECT_EQ(KindOf(kind).Count(device_), document.at("items").size());
        std::filesystem::remove(path);
    }
    // Exports one kind, removes the file so the folder stays single, and returns just the items
    // array.
    const auto items = [&](TreeCtrlIcon_Kind kind) {
        const std::string path = Export(kind, ExportFormat::Json);
        const nlohmann::json document = nlohmann::json::parse(Read(path));
        std::filesystem::remove(path);
        return document.at("items");
    };
    const nlohmann::json messages = items(TreeCtrlIcon_Messages);
    EXPECT_EQ("Zoë", messages[0].at("name"));
    EXPECT_EQ("sent", messages[0].at("messages")[0].at("direction"));
    EXPECT_EQ("received", messages[0].at("messages")[1].at("direction"));
    EXPECT_EQ(kNasty, messages[0].at("messages")[1].at("text"));
    const nlohmann::json contacts = items(TreeCtrlIcon_Contacts);
    // All four properties appear in their original order, so the e-mail address is the second.
    EXPECT_EQ(4u, contacts[0].at("properties").size());
    EXPECT_EQ("eve@example.com", contacts[0].at("properties")[1].at("value"));
    const nlohmann::json calendar = items(TreeCtrlIcon_Calendar);
    // The "NO"/"YES" strings come out as JSON booleans, not texts.
    EXPECT_EQ(false, calendar[0].at("all_day"));
    EXPECT_EQ(true, calendar[1].at("all_day"));
}

TEST_F(FormatExportTest, VCardsKeepTheLineRulesAndGiveBackTheTexts) {
    const std::string path = Export(TreeCtrlIcon_Contacts, ExportFormat::VCard);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(".vcf", path.substr(path.size() - 4));
    std::vector<ContentLine> lines;
    std::string error;
    // ParseContentLines unfolds and checks the line syntax, and SplitObjects groups the lines
    // between BEGIN:VCARD and END:VCARD.
    ASSERT_TRUE(ParseContentLines(Read(path), &lines, &error)) << error;
    std::vector<ContentObject> cards;
    ASSERT_TRUE(SplitObjects(lines, "VCARD", &cards, &error)) << error;
    // One card for each of the three contacts.
    ASSERT_EQ(3u, cards.size());
    for (const ContentObject& card : cards) {
        // VERSION right after BEGIN, and the one property every card must have.
        ASSERT_FALSE(card.lines.empty());
        EXPECT_EQ("VERSION", card.lines[0].name);
        EXPECT_EQ("4.0", card.lines[0].value);
        EXPECT_EQ(1u, card.Count("FN"));
        for (const ContentLine& line : card.lines) {
            std::string text;
            if (line.name == "FN" || line.name == "NOTE" || line.name == "NICKNAME") {
                // UnescapeText rejects escape sequences the format does not allow, so an unknown
                // backslash pair in these texts fails here.
                EXPECT_TRUE(UnescapeText(line.value, &text)) << line.value;
            }
        }
    }
    // Line breaks of every kind come back as "\n".
    std::string expectedName = "a,b;c \"q\" \\ <b>&amp;</b>\nline2\nline3\nend ü 東京";
    // Text unescapes the value; CRLF, LF and CR in the name all come back as a single "\n".
    EXPECT_EQ(expectedName, cards[0].Text("FN"));
    EXPECT_EQ("first\nsecond", cards[0].Text("NOTE"));
    // The 1980-01-02 birthday is written in basic form without dashes.
    EXPECT_EQ("19800102", cards[0].Line("BDAY").value);
    EXPECT_EQ(1u, cards[0].Count("TEL"));
    EXPECT_EQ(1u, cards[0].Count("EMAIL"));
    EXPECT_EQ(1u, cards[0].Count("URL"));
    EXPECT_EQ(3u, cards[0].Count("X-ABLABEL"));
    // Organization and department are joined by an unescaped ';', each part escaped on its own;
    // Line gives the raw value, so the escapes are visible.
    EXPECT_EQ("Acme\\, Inc.;R\\;D", cards[0].Line("ORG").value);
    // A birthday that is no date stays a text.
    EXPECT_EQ("Bob", cards[1].Text("FN"));
    EXPECT_EQ("VALUE=text", cards[1].Line("BDAY").params);
    EXPECT_EQ("not a date", cards[1].Line("BDAY").value);
    EXPECT_EQ("1-800-FLOWERS", cards[2].Line("TEL").value);
    EXPECT_EQ("TYPE=work", cards[2].Line("TEL").params);
    EXPECT_EQ("kai at example dot com", cards[2].Line("EMAIL").value);
    // A property whose kind is address comes back as a NOTE, its label in front: "Home: 1 Main
    // St".
    EXPECT_EQ("Home: 1 Main St", cards[2].Text("NOTE"));
}

TEST_F(FormatExportTest, ICalendarKeepsTheLineRulesForEventsAndReminders) {
    const struct {
        TreeCtrlIcon_Kind kind;
        const char* component;
    } cases[] = {{TreeCtrlIcon_Calendar, "VEVENT"}, {TreeCtrlIcon_Reminders, "VTODO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string path = Export(c.kind, ExportFormat::ICalendar);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(".ics", path.substr(path.size() - 4));
        std::vector<ContentLine> lines;
        std::string error;
        ASSERT_TRUE(ParseContentLines(Read(path), &lines, &error)) << error;
        std::vector<ContentObject> calendars;
        ASSERT_TRUE(SplitObjects(lines, "VCALENDAR", &calendars, &error)) << error;
        ASSERT_EQ(1u, calendars.size());
        EXPECT_EQ("2.0", calendars[0].Text("VERSION"));
        EXPECT_EQ(1u, calendars[0].Count("PRODID"));
        std::vector<ContentObject> items;
        ASSERT_TRUE(SplitObjects(lines, c.component, &items, &error)) << error;
        ASSERT_EQ(2u, items.size());
        // Each item needs a UID of its own, even though both come from the same kind.
        EXPECT_NE(items[0].Text("UID"), items[1].Text("UID"));
        for (const ContentObject& item : items) {
            EXPECT_EQ(1u, item.Count("UID"));
            EXPECT_EQ(1u, item.Count("DTSTAMP"));
        }
        EXPECT_EQ("a,b;c \"q\" \\ <b>&amp;</b>\nline2\nline3\nend ü 東京", items[0].Text("SUMMARY"));
        EXPECT_EQ("Room 1, floor 2", items[0].Text("LOCATION"));
        // The timed start is written as local basic date-time, without a zone suffix.
        EXPECT_EQ("20170303T090000", items[0].Text("DTSTART"));
        // The all-day item is a whole day, its one-day end left out.
        EXPECT_EQ("VALUE=DATE", items[1].Line("DTSTART").params);
        EXPECT_EQ("20170401", items[1].Line("DTSTART").value);
        EXPECT_EQ(0u, items[1].Count("DTEND"));
        // DTEND is checked only for events. For reminders, "Completed" maps to COMPLETED and
        // "Uncompleted" to NEEDS-ACTION.
        if (c.kind == TreeCtrlIcon_Calendar) {
            EXPECT_EQ("20170303T103000", items[0].Text("DTEND"));
        } else {
            EXPECT_EQ("COMPLETED", items[0].Text("STATUS"));
            EXPECT_EQ("NEEDS-ACTION", items[1].Text("STATUS"));
        }
        std::filesystem::remove(path);
    }
}

TEST_F(FormatExportTest, AFormatThatDoesNotFitTheKindWritesNothing) {
    for (const ExportFormat format : {ExportFormat::VCard, ExportFormat::ICalendar}) {
        int failed = 0;
        // Call history has no vCard or iCalendar writer. No file is written, and both calls are
        // counted as not written.
        EXPECT_EQ("", Export(TreeCtrlIcon_CallHistory, format, &failed));
        EXPECT_EQ(2, failed);
        EXPECT_FALSE(KindOf(TreeCtrlIcon_CallHistory).Writes(format));
    }
    EXPECT_TRUE(KindOf(TreeCtrlIcon_Contacts).Writes(ExportFormat::VCard));
    EXPECT_TRUE(KindOf(TreeCtrlIcon_Reminders).Writes(ExportFormat::ICalendar));
}

// Pictures are copied in every format; CSV and JSON list the copies under the names they got,
// a name taken twice included, and an item that could not be copied with an empty name.
TEST_F(FormatExportTest, CopiesAreListedInCsvAndJson) {
    TempDir backup;
    // Three photos: two with the same name, and a third whose source file is never created.
    device_.cameraRoll = std::make_unique<PhotoList>();
    for (const char* name : {"IMG_1.JPG", "IMG_1.JPG", "gone.JPG"}) {
        auto photo = std::make_unique<Photo>();
        photo->file_name = name;
        // Each source path is the backup folder plus the photo's index, so the two IMG_1.JPG
        // photos copy from distinct files.
        photo->path = backup.Path() + std::to_string(device_.cameraRoll->size());
        photo->size = "3 B";
        if (std::string(name) != "gone.JPG") testsupport::WriteFile(photo->path.utf8_string(), "abc");
        device_.cameraRoll->push_back(std::move(photo));
    }
    const struct {
        ExportFormat format;
        std::vector<std::string> files;
    } cases[] = {
        {ExportFormat::Html, {"IMG_1(1).JPG", "IMG_1.JPG"}},
        {ExportFormat::Csv, {"Camera Roll.csv", "IMG_1(1).JPG", "IMG_1.JPG"}},
        {ExportFormat::Json, {"Camera Roll.json", "IMG_1(1).JPG", "IMG_1.JPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        int failed = 0;
        Export(TreeCtrlIcon_CameraRoll, c.format, &failed);
        // Only gone.JPG fails to copy, so exactly one item is counted as not written.
        EXPECT_EQ(1, failed);
        const std::string folder = out_.Path() + FormatName(c.format) + "/";
        EXPECT_EQ(c.files, ListFolder(folder));
        if (c.format == ExportFormat::Csv) {
            CsvRows rows;
            std::string error;
            ASSERT_TRUE(ParseCsv(Read(folder + "Camera Roll.csv"), &rows, &error)) << error;
            // IDs start at 1. The renamed copy shows its new name under File, and the missing one
            // an empty File.
            EXPECT_EQ((CsvRows{{"ID", "Name", "Size", "File"},
                               {"1", "IMG_1.JPG", "3 B", "IMG_1.JPG"},
                               {"2", "IMG_1.JPG", "3 B", "IMG_1(1).JPG"},
                               {"3", "gone.JPG", "3 B", ""}}),
                      rows);
        }
        if (c.format == ExportFormat::Json) {
            const nlohmann::json items =
                nlohmann::json::parse(Read(folder + "Camera Roll.json")).at("items");
            ASSERT_EQ(3u, items.size());
            EXPECT_EQ("IMG_1(1).JPG", items[1].at("file"));
            EXPECT_EQ("", items[2].at("file"));
        }
    }
}

TEST_F(FormatExportTest, ReportSaysWhereItCameFromAndLinksOnlyWebAddresses) {
    // The header escapes the apostrophe as &#39; and the angle brackets as entities, and Model
    // joins productName and productType.
    const Report report = ReadReport(Export(TreeCtrlIcon_Safari, ExportFormat::Html));
    for (const char* fact :
         {"<dt>Device</dt><dd>Eve&#39;s &lt;iPhone&gt;</dd>", "<dt>Model</dt><dd>iPhone (iPhone7,2)</dd>",
          "<dt>iOS Version</dt><dd>12.5.7</dd>", "<dt>Backup Date</dt><dd>2024-03-14 09:00:00</dd>",
          "<dt>Exported</dt><dd>"}) {
        EXPECT_NE(std::string::npos, report.text.find(fact)) << fact;
    }
    ASSERT_EQ(3u, report.rows.size());
    // rows[0] is the header and column 3 the URL. The first entry is both linked and shown with
    // its query intact.
    EXPECT_EQ("https://example.org/?a=1&b=\"2\"", report.rows[1].links[3]);
    EXPECT_EQ("https://example.org/?a=1&b=\"2\"", report.rows[1].cells[3]);
    // The javascript entry gets no link but its text is still shown.
    EXPECT_EQ("", report.rows[2].links[3]);
    EXPECT_EQ("javascript:alert(1)", report.rows[2].cells[3]);
    EXPECT_NE(std::string::npos, report.text.find("<!DOCTYPE html>"));
    EXPECT_NE(std::string::npos, report.text.find("<meta charset=\"utf-8\">"));
}

}  // namespace
