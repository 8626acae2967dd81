// Table rows and the template copy that every report is made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dh_array.h"
#include "domain/domain_export_html.h"
#include "temp_dir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(DhArrayTest, RowsHaveTheirExactForm) {
    DhArray table;
    table.AddRow(true, 2, "ID", "Name");
    table.AddRow(false, 3, "1", "", "x y");
    table.AddRow(false, 0);
    table.AddRow(true, -1, "ignored");
    table.AddRow(false, std::vector<std::string>{});
    EXPECT_EQ((std::vector<std::string>{"<tr><th>ID</th><th>Name</th></tr>",
                                        "<tr><td>1</td><td></td><td>x y</td></tr>"}),
              table.Rows());
}

// Texts come from other people's devices: no cell may become markup, line breaks stay.
TEST(DhArrayTest, CellTextsAreEscaped) {
    DhArray table;
    table.AddRow(false, 2, "<script>alert('x')</script> & \"q\"", "a\nb\r\n<img src=x onerror=y>");
    EXPECT_EQ(
        "<tr><td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</td>"
        "<td>a\nb\r\n&lt;img src=x onerror=y&gt;</td></tr>",
        table.Rows()[0]);
    EXPECT_EQ("&amp;amp; caf\xC3\xA9", EscapeHtml("&amp; caf\xC3\xA9"));
}

struct TemplateCase {
    const char* name;
    const char* templ;
    const char* report;
};

TEST(GenerateHtmlTest, TitleAndRowsFollowTheirTemplateLines) {
    const TemplateCase cases[] = {
        {"title and table", "<title>\n</title>\n<table>\n</table>\n",
         "<title>\nT&amp;&lt;b&gt;\n</title>\n<table>\nR1\nR2\n</table>\n"},
        {"two table lines get every row twice", "<table a>\n<hr>\n<table b>\n",
         "<table a>\nR1\nR2\n<hr>\n<table b>\nR1\nR2\n"},
        {"one line with both gets only the title", "<title><table>\nx\n",
         "<title><table>\nT&amp;&lt;b&gt;\nx\n"},
        {"neither line: a plain copy", "<html>\r\n<body>\n</html>", "<html>\r\n<body>\n</html>\n"},
        {"empty template", "", ""},
    };
    std::vector<std::string> rows = {"R1", "R2"};
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.Path() + "t.html", c.templ);
        ASSERT_TRUE(GenerateHtml((dir.Path() + "t.html").c_str(), (dir.Path() + "r.html").c_str(),
                                 rows, "T&<b>"));
        EXPECT_EQ(c.report, ReadFile(dir.Path() + "r.html"));
    }
}

TEST(GenerateHtmlTest, FailuresLeaveNoPartialReport) {
    TempDir dir;
    std::vector<std::string> rows = {"R"};
    WriteFile(dir.Path() + "t.html", "<table>\n");
    WriteFile(dir.Path() + "old.html", "earlier report");
    // No template: an earlier report of the name stays as it was.
    EXPECT_FALSE(GenerateHtml((dir.Path() + "none.html").c_str(), (dir.Path() + "old.html").c_str(),
                              rows, "T"));
    EXPECT_EQ("earlier report", ReadFile(dir.Path() + "old.html"));
    // The report's folder lies below a regular file.
    EXPECT_FALSE(GenerateHtml((dir.Path() + "t.html").c_str(),
                              (dir.Path() + "t.html/r.html").c_str(), rows, "T"));
    // A folder as template opens but cannot be read.
    testsupport::MakeDirs(dir.Path() + "folder");
    EXPECT_FALSE(GenerateHtml((dir.Path() + "folder").c_str(), (dir.Path() + "new.html").c_str(),
                              rows, "T"));
    EXPECT_FALSE(testsupport::SnapshotFolder(dir.Path()).count("new.html"));
}

}  // namespace
