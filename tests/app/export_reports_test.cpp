// Report kinds end to end without a window: selection in, report file with its title, header and
// rows out.
#include <gtest/gtest.h>
#include <wx/intl.h>

#include <string>
#include <vector>

#include "common/app_util.h"
#include "domain/domain_language.h"
#include "domain/export_report.h"
#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::TempDir;

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

struct ReportCase {
    const char* name;
    TreeCtrlIcon_Kind kind;
    ExportRun run;
    std::vector<int> rows;
    const char* file;
    const char* title;
    std::vector<std::vector<std::string>> expected;  // header first
};

// Runs the export of a case into a fresh folder: one finished event, no failure, one report
// file with the case's title, its header row and then its rows.
void ExpectReport(const ReportCase& c) {
    SCOPED_TRACE(c.name);
    TempDir out;
    const std::string folder = out.Path().substr(0, out.Path().size() - 1);
    const Finished finished = c.run(c.kind, c.rows, folder);
    EXPECT_EQ(1, finished.events);
    EXPECT_EQ(14, finished.id);
    EXPECT_EQ(0, finished.failed);
    ASSERT_EQ(std::vector<std::string>{c.file}, ListFolder(folder));
    const Report report = ReadReport(out.Path() + c.file);
    EXPECT_EQ(c.title, report.title);
    ASSERT_EQ(c.expected.size(), report.rows.size());
    for (size_t r = 0; r < report.rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(r == 0, report.rows[r].header);
        EXPECT_EQ(c.expected[r], report.rows[r].cells);
    }
}

class ReportExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ann", "Bob", "Cy"}) {
            CallHistory& call = calls.Add();
            call.name = name;
            call.address = wxString("+1 555 0") + name;
            call.date = "2014-03-0" + wxString(name).Left(1);
            call.type = "Incoming";
            call.duration = "00:01:02";
        }
        for (int i = 0; i < 5; ++i) {
            Contact& contact = contacts.Add();
            contact.name = wxString::Format("Person %d", i);
        }
        Contact& second = *contacts.list[1];
        second.organization = "Org";
        second.department = "Dept";
        second.note = "Note";
        second.birthday = "1980-01-02";
        second.jobTitle = "Boss";
        second.nickName = "B";
        second.creationDate = "2013-05-06 07:08:09";
        second.properties.push_back(new ContactProperty("Phone", "111"));
        second.properties.push_back(new ContactProperty("Phone", "222"));
        second.properties.push_back(new ContactProperty("Email", "p@example.com"));

        Sms& talk = conversations.Add();
        talk.another = U("Zoë");
        talk.phone = "+44 20 7946 0000";
        const struct {
            const char* text;
            uint64_t type;
        } messages[] = {{"Hi", 1}, {"Line one\nline two", 2}, {"Back", 0}};
        for (const auto& m : messages) {
            auto* message = new Message;
            message->text = U(m.text);
            message->date = "2015-01-01 10:00:00";
            message->type = m.type;
            talk.messages.push_back(message);
        }
        conversations.Add().phone = "12345";

        Note& undated = notes.Add();
        undated.modify_date = "2016-02-02 02:02:02";
        undated.title = "Shopping";
        undated.body = "milk\neggs\n";
        notes.Add().title = "No dates";

        safari.Add().url = "https://example.com/";
        SafariHistory& bookmark = safari.Add();
        bookmark.title = "Home";
        bookmark.type = "Bookmark";
        bookmark.url = "https://example.org/";

        Calendar& event = events.Add();
        event.title = "Dentist";
        event.location = "Main St";
        event.description = "Check-up";
        event.url = "https://dentist.example/";
        event.start_date = "2017-03-03 09:00:00";
        event.end_date = "2017-03-03 10:00:00";
        event.area = "Europe/London";
        event.all_day = "0";
        event.status = "ignored";
        Calendar& reminder = events.Add();
        reminder.title = "Call mum";
        reminder.description = "Sunday";
        reminder.start_date = "2017-04-04 18:00:00";
        reminder.area = "Europe/Paris";
        reminder.status = "Completed";
        reminder.end_date = "not exported";
    }

    Records<CallHistory> calls;
    Records<Contact> contacts;
    Records<Sms> conversations;
    Records<Note> notes;
    Records<SafariHistory> safari;
    Records<Calendar> events;
};

TEST_F(ReportExportTest, EveryKindWritesItsTable) {
    const ReportCase cases[] = {
        {"call history, third then first",
         TreeCtrlIcon_CallHistory,
         Exporting(calls.list),
         {2, 0},
         "Call History.html",
         "Call History",
         {Cells({"ID", "Name", "Phone Number", "Date Time", "Type", "Duration"}),
          Cells({"1", "Cy", "+1 555 0Cy", "2014-03-0C", "Incoming", "00:01:02"}),
          Cells({"2", "Ann", "+1 555 0Ann", "2014-03-0A", "Incoming", "00:01:02"})}},
        {"contacts, second and fifth",
         TreeCtrlIcon_Contacts,
         Exporting(contacts.list),
         {1, 4},
         "Contacts.html",
         "Contacts",
         {Cells({"ID", "Name", "Organization", "Department", "Note", "Birthday", "Job Title",
                 "Nick Name", "Create Date", "Type", "Value"}),
          Cells({"1", "Person 1", "Org", "Dept", "Note", "1980-01-02", "Boss", "B",
                 "2013-05-06 07:08:09", "-", "-"}),
          Cells({"", "", "", "", "", "", "", "", "", "Phone", "111"}),
          Cells({"", "", "", "", "", "", "", "", "", "Phone", "222"}),
          Cells({"", "", "", "", "", "", "", "", "", "Email", "p@example.com"}),
          Cells({"2", "Person 4", "", "", "", "", "", "", "", "-", "-"})}},
        {"messages, a conversation and an empty one",
         TreeCtrlIcon_Messages,
         Exporting(conversations.list),
         {0, 1},
         "Messages.html",
         "Messages",
         // Sender, marks, reactions and attachments follow the first seven columns.
         {Cells({"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text", "Sender",
                 "Marks", "Reactions", "Attachments"}),
          Cells({"1", "Zoë", "+44 20 7946 0000", "->", "-", "-", "-", "-", "-", "-", "-"}),
          Cells({"", "", "", "->", "2015-01-01 10:00:00", "Sent", "Hi", "", "", "", ""}),
          Cells({"", "", "", "->", "2015-01-01 10:00:00", "Sent", "Line one\nline two", "", "",
                 "", ""}),
          Cells({"", "", "", "->", "2015-01-01 10:00:00", "Received", "Back", "", "", "", ""}),
          Cells({"2", "", "12345", "->", "-", "-", "-", "-", "-", "-", "-"})}},
        {"notes, modification date stands in",
         TreeCtrlIcon_Notes,
         Exporting(notes.list),
         {0, 1},
         "Notes.html",
         "Notes",
         {Cells({"ID", "Date Time", "Title", "Contents", "Folder"}),
          Cells({"1", "2016-02-02 02:02:02", "Shopping", "milk\neggs\n", ""}),
          Cells({"2", "", "No dates", "", ""})}},
        {"safari, untitled entry kept",
         TreeCtrlIcon_Safari,
         Exporting(safari.list),
         {0, 1},
         "Safari.html",
         "Safari",
         {Cells({"ID", "Title", "Type", "Url"}), Cells({"1", "", "", "https://example.com/"}),
          Cells({"2", "Home", "Bookmark", "https://example.org/"})}},
        {"calendar, dates before the url",
         TreeCtrlIcon_Calendar,
         Exporting(events.list),
         {0},
         "Calendar.html",
         "Calendar",
         {Cells({"ID", "Title", "Location", "Description", "Start Date Time", "End Date Time",
                 "Url", "Area", "All Day"}),
          Cells({"1", "Dentist", "Main St", "Check-up", "2017-03-03 09:00:00",
                 "2017-03-03 10:00:00", "https://dentist.example/", "Europe/London", "0"})}},
        {"reminders, no location",
         TreeCtrlIcon_Reminders,
         Exporting(events.list),
         {1},
         "Reminders.html",
         "Reminders",
         {Cells({"ID", "Title", "Location", "Description", "Status", "Start Date Time", "Area",
                 "Created Date Time", "Completed Date Time"}),
          Cells({"1", "Call mum", "", "Sunday", "Completed", "2017-04-04 18:00:00",
                 "Europe/Paris", "", ""})}},
    };
    for (const ReportCase& c : cases) ExpectReport(c);
}

// What newer devices store beside the older facts reaches the reports as it reaches the grids.
TEST_F(ReportExportTest, NewFactsAreMarkedInTheReports) {
    CallHistory& missed = calls.Add();
    missed.name = "Dee";
    missed.type = "Incoming";
    missed.missed = true;
    missed.call_kind = "FaceTime Video";
    CallHistory& group = calls.Add();
    group.type = "Outgoing";
    group.participants = "+1 555 0300, +1 555 0301";
    Contact& ann = contacts.Add();
    ann.name = "Ann";
    ann.properties.push_back(new ContactProperty("Home", "ann@example.com"));
    ann.property_kinds.push_back("email");
    Note& locked = notes.Add();
    locked.title = "Diary";
    locked.locked = true;
    Note& trashed = notes.Add();
    trashed.title = "Old";
    trashed.body = "text";
    trashed.deleted = true;
    trashed.folder = "Archive";
    SafariHistory& work = safari.Add();
    work.type = "history";
    work.profile = "Work";
    work.url = "https://w/";
    SafariHistory& tab = safari.Add();
    tab.type = "tab";
    tab.url = "https://t/";
    Calendar& listed = events.Add();
    listed.title = "Milk";
    listed.list = "Shop";
    listed.creation_date = "2024-05-01 08:00:00";
    listed.completion_date = "2024-05-02 09:30:00";
    const ReportCase cases[] = {
        {"calls", TreeCtrlIcon_CallHistory, Exporting(calls.list), {3, 4}, "Call History.html",
         "Call History",
         {Cells({"ID", "Name", "Phone Number", "Date Time", "Type", "Duration"}),
          Cells({"1", "Dee", "", "", "Incoming (Missed, FaceTime Video)", ""}),
          Cells({"2", "", "+1 555 0300, +1 555 0301", "", "Outgoing", ""})}},
        {"contacts", TreeCtrlIcon_Contacts, Exporting(contacts.list), {5}, "Contacts.html",
         "Contacts",
         {Cells({"ID", "Name", "Organization", "Department", "Note", "Birthday", "Job Title",
                 "Nick Name", "Create Date", "Type", "Value"}),
          Cells({"1", "Ann", "", "", "", "", "", "", "", "-", "-"}),
          Cells({"", "", "", "", "", "", "", "", "", "Home (E-mail)", "ann@example.com"})}},
        {"notes", TreeCtrlIcon_Notes, Exporting(notes.list), {2, 3}, "Notes.html", "Notes",
         {Cells({"ID", "Date Time", "Title", "Contents", "Folder"}),
          Cells({"1", "", "Diary [Locked]", "Locked note: its text is not in the backup.", ""}),
          Cells({"2", "", "Old [Recently Deleted]", "text", "Archive"})}},
        {"safari", TreeCtrlIcon_Safari, Exporting(safari.list), {2, 3}, "Safari.html", "Safari",
         {Cells({"ID", "Title", "Type", "Url"}), Cells({"1", "", "history (Work)", "https://w/"}),
          Cells({"2", "", "Open Tab", "https://t/"})}},
        {"reminders", TreeCtrlIcon_Reminders, Exporting(events.list), {2}, "Reminders.html",
         "Reminders",
         {Cells({"ID", "Title", "Location", "Description", "Status", "Start Date Time", "Area",
                 "Created Date Time", "Completed Date Time"}),
          Cells({"1", "Milk [Shop]", "", "", "", "", "", "2024-05-01 08:00:00",
                 "2024-05-02 09:30:00"})}},
    };
    for (const ReportCase& c : cases) ExpectReport(c);
}

// Each row is written whole on its own: "<tr>" starts a line, "</tr>" ends one, and a note's
// line breaks stay inside its cell.
TEST_F(ReportExportTest, RowsAreCompleteAndLineBreaksStay) {
    TempDir out;
    RunExport(TreeCtrlIcon_Notes, notes.list, {0}, out.Path() + ".");
    const std::string text = ReadReport(out.Path() + "./Notes.html").text;
    EXPECT_NE(std::string::npos,
              text.find("\n<tr><td>1</td><td>2016-02-02 02:02:02</td><td>Shopping</td>"
                        "<td>milk\neggs\n</td><td></td></tr>\n"));
    EXPECT_EQ('\n', text.back());
}

TEST_F(ReportExportTest, EmptySelectionWritesNothingButStillFinishes) {
    TempDir out;
    const Finished finished = RunExport(TreeCtrlIcon_Messages, conversations.list, {}, out.Path());
    EXPECT_EQ(1, finished.events);
    EXPECT_EQ(0, finished.failed);
    EXPECT_TRUE(ListFolder(out.Path()).empty());
}

TEST_F(ReportExportTest, UnknownKindWritesNothingButStillFinishes) {
    TempDir out;
    const Finished finished =
        RunExport(static_cast<TreeCtrlIcon_Kind>(11), calls.list, {0}, out.Path());
    EXPECT_EQ(1, finished.events);
    EXPECT_EQ(14, finished.id);
    EXPECT_EQ(0, finished.failed);
    EXPECT_TRUE(ListFolder(out.Path()).empty());
}

// Reports keep their fixed name: a second export of the kind replaces the first.
TEST_F(ReportExportTest, SecondExportReplacesTheReport) {
    TempDir out;
    const std::string folder = out.Path() + "x";
    testsupport::MakeDirs(folder);
    RunExport(TreeCtrlIcon_CallHistory, calls.list, {0, 1, 2}, folder);
    RunExport(TreeCtrlIcon_CallHistory, calls.list, {1}, folder);
    EXPECT_EQ(std::vector<std::string>{"Call History.html"}, ListFolder(folder));
    const Report report = ReadReport(folder + "/Call History.html");
    ASSERT_EQ(2u, report.rows.size());
    EXPECT_EQ("Bob", report.rows[1].cells[1]);
}

// A selection that does not fit the list is told, not numbered.
TEST_F(ReportExportTest, IndexOutsideTheListCountsAsNotWritten) {
    TempDir out;
    const Finished finished = RunExport(TreeCtrlIcon_Safari, safari.list, {5, 1, -1}, out.Path());
    EXPECT_EQ(2, finished.failed);
    const Report report = ReadReport(out.Path() + "Safari.html");
    ASSERT_EQ(2u, report.rows.size());
    EXPECT_EQ(Cells({"1", "Home", "Bookmark", "https://example.org/"}), report.rows[1].cells);
}

// CI runs as root, so an unwritable folder is made by putting it below a regular file.
TEST_F(ReportExportTest, UnwritableFolderCountsEverySelectedItem) {
    TempDir out;
    testsupport::WriteFile(out.Path() + "file", "x");
    const Finished finished =
        RunExport(TreeCtrlIcon_Messages, conversations.list, {1, 0}, out.Path() + "file/out");
    EXPECT_EQ(1, finished.events);
    EXPECT_EQ(2, finished.failed);
    EXPECT_EQ(out.Path() + "file/out", finished.folder);
    EXPECT_EQ(std::vector<std::string>{"file"}, ListFolder(out.Path()));
}

// The export thread reads the catalog as it stood when Recover was pressed: a language change
// meanwhile replaces the toolkit's catalog and must neither reach nor break the export.
TEST_F(ReportExportTest, ReportKeepsTheLanguageOfTheMomentItWasAskedFor) {
    std::shared_ptr<const wxTranslations> german;
    {
        wxLocale locale;
        DomainLanguage::InitLocale(locale, kLanguageGerman,
                                   AppUtil::getInstallDirectory() + "/Language");
        german = SnapshotTranslations();
    }
    wxLocale english;
    DomainLanguage::InitLocale(english, kLanguageEnglish,
                               AppUtil::getInstallDirectory() + "/Language");
    TempDir out;
    RunExport(TreeCtrlIcon_CallHistory, calls.list, {0}, out.Path(), german);
    ASSERT_EQ("/Call History.html", wxGetTranslation("/Call History.html"));
    ASSERT_EQ(std::vector<std::string>{"Anrufliste.html"}, ListFolder(out.Path()));
    const Report report = ReadReport(out.Path() + "Anrufliste.html");
    ASSERT_FALSE(report.rows.empty());
    EXPECT_EQ("Telefonnummer", report.rows[0].cells[2]);
}

}  // namespace
