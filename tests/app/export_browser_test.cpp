// A Messages report opened in a real browser (Debian's chromium, headless): the table has its
// rows and cells, and markup inside message texts shows as text and runs nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::TempDir;

namespace {

// The DOM after the page has loaded, as chromium serialises it.
std::string DumpDom(const std::string& page, const TempDir& profile) {
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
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

}  // namespace
