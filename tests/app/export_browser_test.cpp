// A Messages report opened in a real browser (Debian's chromium, headless): the table has its
// rows and cells, and markup inside message texts shows as text and runs nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "domain/export_obj.h"
#include "domain/kind_table.h"
#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::TempDir;

namespace {

// The DOM after the page has loaded, as chromium serialises it.
std::string DumpDom(const std::string& page, const TempDir& profile,
                    const std::string& flags = "") {
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run " + flags +
        " "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--user-data-dir='" +
        profile.Path() + "' --dump-dom 'file://" + page + "' 2>/dev/null";
    std::string dom;
    FILE* browser = popen(command.c_str(), "r");
    if (browser == nullptr) return dom;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, browser)) > 0) dom.append(chunk, got);
    pclose(browser);
    return dom;
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Each payload marks the page's body with a data-ran attribute when it runs.
const char* const kPayloads[] = {
    "<img src=x onerror=\"document.body.setAttribute('data-ran','img')\">",
    "<script>document.body.setAttribute('data-ran','script')</script>",
    "</td></tr></table><svg onload=\"document.body.setAttribute('data-ran','svg')\">",
};

TEST(ReportInBrowserTest, MarkupInMessagesIsShownAsTextAndNotRun) {
    ASSERT_EQ(0, std::system("command -v chromium >/dev/null"))
        << "chromium is missing: scripts/install-deps.sh installs it";
    Records<Sms> conversations;
    Sms& talk = conversations.Add();
    talk.another = "<b onmouseover=x>Eve</b>";
    talk.phone = "555";
    for (const char* payload : kPayloads) {
        auto* message = new Message;
        message->text = payload;
        message->date = "2015-01-01 10:00:00";
        talk.messages.push_back(message);
    }
    conversations.Add().phone = "777";
    TempDir out;
    TempDir profile;
    const std::string folder = out.Path() + "out";
    testsupport::MakeDirs(folder);
    ASSERT_EQ(0, RunExport(TreeCtrlIcon_Messages, conversations.list, {0, 1}, folder).failed);

    const std::string dom = DumpDom(folder + "/Messages.html", profile);
    // The template's own script has run, so scripts are on in this browser.
    ASSERT_NE(std::string::npos, dom.find("<h1 id=\"heading\">Messages</h1>")) << dom;
    EXPECT_EQ(std::string::npos, dom.find("data-ran=\"")) << dom;
    // Header, two conversations, three messages: 6 rows of 11 cells.
    EXPECT_EQ(6u, Count(dom, "<tr>"));
    EXPECT_EQ(11u, Count(dom, "<th>"));
    EXPECT_EQ(55u, Count(dom, "<td>"));
    EXPECT_EQ(1u, Count(dom, "<table"));
    EXPECT_EQ(0u, Count(dom, "<img"));
    EXPECT_EQ(0u, Count(dom, "<svg"));
    EXPECT_EQ(0u, Count(dom, "<b "));
    EXPECT_EQ(1u, Count(dom, "<script"));
    EXPECT_NE(std::string::npos, dom.find("<td>&lt;b onmouseover=x&gt;Eve&lt;/b&gt;</td>"));
    EXPECT_NE(std::string::npos, dom.find("<td>&lt;script&gt;document.body.setAttribute"));
    EXPECT_NE(std::string::npos, dom.find("<td>&lt;img src=x onerror=\"document.body"));
}

// The check above can fail: the same payloads written raw do run in this browser.
TEST(ReportInBrowserTest, RawPayloadsWouldRun) {
    ASSERT_EQ(0, std::system("command -v chromium >/dev/null"));
    for (const char* payload : kPayloads) {
        SCOPED_TRACE(payload);
        TempDir dir;
        TempDir profile;
        testsupport::WriteFile(dir.Path() + "raw.html", std::string("<html><body><table><tr><td>") +
                                                            payload +
                                                            "</td></tr></table></body></html>");
        EXPECT_NE(std::string::npos, DumpDom(dir.Path() + "raw.html", profile).find("data-ran=\""));
    }
}

// Measures every word (a run of letters and digits) of every cell once the page is laid out: a
// word drawn on two lines was split. A break at a hyphen or a slash of a long address is the
// browser's to make. Marks the body with the split words and with whether two words that a line break
// separates in the cell's text are drawn on different lines.
const char kLayoutProbe[] = R"(<script>
(function () {
  var split = [], tops = {};
  document.querySelectorAll('td').forEach(function (td) {
    var walker = document.createTreeWalker(td, NodeFilter.SHOW_TEXT), node;
    while ((node = walker.nextNode())) {
      var words = /[\p{L}\p{N}]+/gu, m;
      while ((m = words.exec(node.data))) {
        var range = document.createRange();
        range.setStart(node, m.index);
        range.setEnd(node, m.index + m[0].length);
        var rects = range.getClientRects(), lines = {};
        for (var i = 0; i < rects.length; i++) lines[Math.round(rects[i].top)] = 1;
        if (Object.keys(lines).length > 1) split.push(m[0]);
        if (rects.length) tops[m[0]] = rects[0].top;
      }
    }
  });
  document.body.setAttribute('data-split', split.join('|'));
  document.body.setAttribute('data-breaks', tops.Alpha < tops.Bravo ? 'kept' : 'lost');
})();
</script>)";

std::string Attribute(const std::string& dom, const std::string& name) {
    const std::string open = name + "=\"";
    const size_t at = dom.find(open);
    if (at == std::string::npos) return "<none>";
    const size_t start = at + open.size();
    return dom.substr(start, dom.find('"', start) - start);
}

// The reports a reader opens in a narrow window: no word is split across lines, a note's lines
// stay lines, and the page parses as HTML5 without a single error.
TEST(ReportInBrowserTest, WordsStayWholeLinesStayLinesAndThePageIsValid) {
    ASSERT_EQ(0, std::system("command -v chromium >/dev/null"));
    Device device;
    device.deviceName = "Ann's phone";
    device.contacts = std::make_unique<ContactList>();
    for (int i = 0; i < 3; ++i) {
        auto contact = std::make_unique<Contact>();
        contact->name = "Christopher Montgomery-Featherstonehaugh";
        contact->organization = "Internationalisation Department";
        contact->properties.push_back(new ContactProperty("Mobile", "+1 (555) 010-0200"));
        contact->properties.push_back(
            new ContactProperty("Home", "1208 Alder Lane, Portland, Oregon, United States"));
        device.contacts->push_back(std::move(contact));
    }
    device.notes = std::make_unique<NoteList>();
    auto note = std::make_unique<Note>();
    note->title = "Lines";
    note->body = "Alpha\nBravo\nCharlie delta echo foxtrot golf hotel india juliett kilo lima";
    device.notes->push_back(std::move(note));
    device.safari = std::make_unique<SafariHistoryList>();
    auto entry = std::make_unique<SafariHistory>();
    entry->title = "Weather";
    entry->url = "https://www.example.com/weather/portland?units=metric&days=10";
    device.safari->push_back(std::move(entry));

    device.messages = std::make_unique<SmsList>();
    auto talk = std::make_unique<Sms>();
    talk->another = "Internationalisation Department";
    auto* message = new Message;
    message->text = "See the attachment-with-a-long-name";
    MessageAttachment attachment;
    attachment.fileName = "IMG 1.jpg";
    message->attachments.push_back(attachment);
    message->attachments.push_back(attachment);
    talk->messages.push_back(message);
    device.messages->push_back(std::move(talk));
    device.calendar = std::make_unique<CalendarList>();
    auto event = std::make_unique<Calendar>();
    event->title = "Quarterly planning";
    event->start_date = "2024-03-14 09:00:00";
    event->url = "https://meet.example/room";
    device.calendar->push_back(std::move(event));

    for (const TreeCtrlIcon_Kind kind : {TreeCtrlIcon_Contacts, TreeCtrlIcon_Notes,
                                         TreeCtrlIcon_Safari, TreeCtrlIcon_Messages,
                                         TreeCtrlIcon_Calendar}) {
        SCOPED_TRACE(KindOf(kind).key);
        TempDir out;
        TempDir profile;
        const std::string folder = out.Path() + "out";
        testsupport::MakeDirs(folder);
        std::vector<int> rows(KindOf(kind).Count(device));
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
        ASSERT_EQ(0, RunExport(kind, device, rows, folder).failed);
        const std::vector<std::string> files = ListFolder(folder);
        ASSERT_EQ(1u, files.size());
        const std::string report = folder + "/" + files[0];

        // html5lib's strict parser stops at the first parse error the standard defines.
        const std::string parse =
            "/usr/bin/python3 -c 'import sys, html5lib; "
            "html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], \"rb\"))' '" +
            report + "' 2>&1";
        if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") == 0) {
            EXPECT_EQ(0, std::system(parse.c_str())) << "not valid HTML5: " << report;
        } else {
            ADD_FAILURE() << "python3-html5lib is missing: scripts/install-deps.sh test installs it";
        }

        std::string page = testsupport::ReadFile(report);
        page.insert(page.rfind("</body>"), kLayoutProbe);
        testsupport::WriteFile(report + ".probe.html", page);
        const std::string dom =
            DumpDom(report + ".probe.html", profile, "--window-size=480,900");
        EXPECT_EQ("", Attribute(dom, "data-split"));
        if (kind == TreeCtrlIcon_Notes) {
            EXPECT_EQ("kept", Attribute(dom, "data-breaks"));
        }
    }
}

}  // namespace
