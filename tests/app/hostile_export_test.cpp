// Exports into a folder prepared to hurt: links planted under the names a report or copy will
// take, names from the backup that would hide or disguise a file, and folders that fill up, are
// read-only or refuse us. Whatever happens, nothing outside the chosen folder changes, an earlier
// report survives a failed export, no temporary file is left, and the message names the cause.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/app_util.h"
#include "domain/domain_export_file.h"
#include "domain/kind_records.h"
#include "export_support.h"
#include "temp_dir.h"

using namespace exporttest;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const char kEarlier[] = "earlier report";
const char kOutside[] = "precious";

std::string Entries(const std::string& folder);

// An entry of the chosen folder as the outcome tells it: a link, a folder with its entries, the
// earlier report, a new report, or a copy with its bytes.
std::string EntryKind(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "gone";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISDIR(st.st_mode)) return "folder(" + Entries(path) + ")";
    const std::string bytes = ReadFile(path);
    if (bytes == kEarlier) return "earlier";
    if (bytes.find("<title") != std::string::npos) return "report";
    return "'" + bytes + "'";
}

std::string Entries(const std::string& folder) {
    std::string text;
    for (const std::string& name : ListFolder(folder)) {
        if (!text.empty()) text += " ";
        text += name + "=" + EntryKind(folder + "/" + name);
    }
    return text;
}

// What an export left: its count and causes, and every entry of the chosen folder.
std::string Outcome(const Finished& finished, const std::string& out) {
    const std::string entries = Entries(out);
    return "failed=" + std::to_string(finished.failed) + " causes=" + finished.causes + " |" +
           (entries.empty() ? "" : " " + entries);
}

// Everything below root but the chosen folder.
std::map<std::string, std::string> Outside(const std::string& root) {
    std::map<std::string, std::string> entries = testsupport::SnapshotFolder(root);
    for (auto it = entries.begin(); it != entries.end();) {
        it = it->first.rfind("out/", 0) == 0 ? entries.erase(it) : std::next(it);
    }
    return entries;
}

// The attacks below plant through the fixture, so all of it is open to them.
class HostileExportTest : public ::testing::Test {
public:
    HostileExportTest() : out(root.Path() + "out") {
        testsupport::MakeDirs(out);
        WriteFile(root.Path() + "outside.txt", kOutside);
        testsupport::MakeDirs(root.Path() + "outside-folder");
        Sms& talk = conversations.Add();
        talk.phone = "+1 555 0100";
        auto* message = new Message;
        message->text = "hello";
        message->date = "2015-01-01 10:00:00";
        talk.messages.push_back(message);
    }

    // A picture of the backup, its bytes the given ones, to be copied under name.
    void AddPhoto(const std::string& name, const std::string& bytes) {
        const std::string source = backup.Path() + std::to_string(photos.list.size());
        WriteFile(source, bytes);
        Photo& photo = photos.Add();
        photo.file_name = wxString::FromUTF8(name);
        photo.path = wxString::FromUTF8(source);
    }
    // An attachment of the one message, copied beside the report.
    void Attach(const std::string& name, const std::string& bytes) {
        const std::string source = backup.Path() + "attachment" + name;
        WriteFile(source, bytes);
        MessageAttachment attachment;
        attachment.fileName = wxString::FromUTF8(name);
        attachment.path = wxString::FromUTF8(source);
        attachment.size = bytes.size();
        conversations.list[0]->messages[0]->attachments.push_back(attachment);
    }
    // The one conversation's message, long enough to overflow what a folder takes.
    void GrowMessage(size_t bytes) {
        conversations.list[0]->messages[0]->text = wxString(bytes, 'm');
    }

    Finished ExportMessages() {
        return RunExport(TreeCtrlIcon_Messages, conversations.list, {0}, out);
    }
    Finished ExportPhotos() {
        std::vector<int> rows;
        for (size_t i = 0; i < photos.list.size(); ++i) rows.push_back(static_cast<int>(i));
        return RunExport(TreeCtrlIcon_Photos, photos.list, rows, out);
    }

    TempDir root;  // root/out is the chosen folder; the rest of root must stay as it was
    TempDir backup;
    const std::string out;
    Records<Sms> conversations;
    Records<Photo> photos;
};

struct Attack {
    const char* name;
    // Plants what the attack needs; then the kind is exported.
    std::function<void(HostileExportTest&)> plant;
    bool report;  // the messages report, or copies of every picture added
    const char* outcome;
    // Files stop growing at this many bytes while the export runs (EFBIG); 0 for no bound.
    unsigned long sizeLimit = 0;
};

void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(0, symlink(target.c_str(), name.c_str())) << name;
}

const Attack kAttacks[] = {
    {"report name is a link to a file outside",
     [](HostileExportTest& t) { Link(t.root.Path() + "outside.txt", t.out + "/Messages.html"); },
     true, "failed=0 causes= | Messages.html=report"},
    {"report name is a dangling link",
     [](HostileExportTest& t) { Link(t.root.Path() + "made.html", t.out + "/Messages.html"); }, true,
     "failed=0 causes= | Messages.html=report"},
    {"report name is a link to a folder outside",
     [](HostileExportTest& t) { Link(t.root.Path() + "outside-folder", t.out + "/Messages.html"); },
     true, "failed=0 causes= | Messages.html=report"},
    {"report name is a hard link to a file outside",
     [](HostileExportTest& t) {
         ASSERT_EQ(0, link((t.root.Path() + "outside.txt").c_str(),
                           (t.out + "/Messages.html").c_str()));
     },
     true, "failed=0 causes= | Messages.html=report"},
    {"report name is a folder",
     [](HostileExportTest& t) { testsupport::MakeDirs(t.out + "/Messages.html"); }, true,
     "failed=1 causes=Is a directory | Messages.html=folder()"},
    {"attachment folder is a link to a folder outside",
     [](HostileExportTest& t) {
         Link(t.root.Path() + "outside-folder", t.out + "/Messages_files");
         t.Attach(".bashrc", "payload");
     },
     true, "failed=0 causes= | Messages.html=report Messages_files=link"},
    {"attachment names lose what hides or disguises them",
     [](HostileExportTest& t) { t.Attach(".bashrc", "payload"); }, true,
     "failed=0 causes= | Messages.html=report Messages_files=folder(bashrc='payload')"},
    {"copy name is a link to a file outside",
     [](HostileExportTest& t) {
         Link(t.root.Path() + "outside.txt", t.out + "/p.jpg");
         t.AddPhoto("p.jpg", "P");
     },
     false, "failed=0 causes= | p(1).jpg='P' p.jpg=link"},
    {"copy name is a dangling link",
     [](HostileExportTest& t) {
         Link(t.root.Path() + "made.jpg", t.out + "/q.jpg");
         t.AddPhoto("q.jpg", "Q");
     },
     false, "failed=0 causes= | q(1).jpg='Q' q.jpg=link"},
    {"dot names would hide a file the shell or git reads",
     [](HostileExportTest& t) {
         for (const char* name : {".bash_profile", ".gitconfig", "..hidden.jpg", "..."})
             t.AddPhoto(name, name);
     },
     false,
     "failed=0 causes= | bash_profile='.bash_profile' gitconfig='.gitconfig' "
     "hidden.jpg='..hidden.jpg' unnamed='...'"},
    {"control characters and bidirectional marks would disguise a name",
     [](HostileExportTest& t) {
         t.AddPhoto("ann\xE2\x80\xAEgpj.exe", "override");            // U+202E
         t.AddPhoto("x\x1B]0;t\x07.jpg", "escape");                   // a terminal's title
         t.AddPhoto("\xE2\x81\xA6" "a\xE2\x81\xA9.jpg", "isolate");   // U+2066, U+2069
         t.AddPhoto("\xE2\x80\x8F" "b.jpg", "mark");                  // U+200F
         t.AddPhoto("c\xC2\x85.jpg", "c1");                           // U+0085
         t.AddPhoto("\t.profile", "tab");
         t.AddPhoto("line\nbreak.jpg", "newline");
     },
     false,
     "failed=0 causes= | a.jpg='isolate' anngpj.exe='override' b.jpg='mark' c.jpg='c1' "
     "linebreak.jpg='newline' profile='tab' x]0;t.jpg='escape'"},
    {"name too long for the folder",
     [](HostileExportTest& t) {
         t.AddPhoto(std::string(300, 'n') + ".jpg", "long");
         t.AddPhoto("fine.jpg", "fine");
     },
     false, "failed=1 causes=name too long | fine.jpg='fine'"},
    {"report larger than the process may write",
     [](HostileExportTest& t) {
         WriteFile(t.out + "/Messages.html", kEarlier);
         t.GrowMessage(20000);
     },
     true, "failed=1 causes=file too large for the folder | Messages.html=earlier", 10000},
    {"copy larger than the process may write",
     [](HostileExportTest& t) { t.AddPhoto("big.jpg", std::string(20000, 'b')); }, false,
     "failed=1 causes=file too large for the folder |", 10000},
};

TEST_F(HostileExportTest, AttacksEndInTheChosenFolderOrWithTheirCause) {
    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        // Every attack on a fresh folder and fresh pictures.
        for (const std::string& name : ListFolder(out)) std::filesystem::remove_all(out + "/" + name);
        photos.list.clear();
        conversations.list[0]->messages[0]->attachments.clear();
        GrowMessage(5);
        attack.plant(*this);
        const auto before = Outside(root.Path());
        Finished finished;
        if (attack.sizeLimit != 0) {
            ScopedFileSizeLimit limit(attack.sizeLimit);
            finished = attack.report ? ExportMessages() : ExportPhotos();
        } else {
            finished = attack.report ? ExportMessages() : ExportPhotos();
        }
        EXPECT_EQ(1, finished.events);
        EXPECT_EQ(attack.outcome, Outcome(finished, out));
        EXPECT_EQ(before, Outside(root.Path()));
        EXPECT_EQ(kOutside, ReadFile(root.Path() + "outside.txt"));
        EXPECT_TRUE(ListFolder(root.Path() + "outside-folder").empty());
    }
}

TEST(SafeFileNameTest, KeepsOneVisibleNameOfTheFolder) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {".bash_profile", "bash_profile"},
        {"a/.ssh/.authorized_keys", "authorized_keys"},
        {"...", "unnamed"},
        {".\xE2\x80\xAE", "unnamed"},
        {"\xE2\x80\x8E.profile", "profile"},
        {"r\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 2024.pdf", "r\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 2024.pdf"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.jpg", "\xE6\x97\xA5\xE6\x9C\xAC.jpg"},
        {"x\x7F\xD8\x9Cy.png", "xy.png"},
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"archive.tar.gz", "archive.tar.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.safe, SafeFileName(c.name));
    }
}

// What the test process cannot do to itself: fill a folder, make it read-only, lose its rights.
// Each runs in a child, which reports the outcome as text.
struct FolderAttack {
    const char* name;
    bool report;
    const char* outcome;
};

std::string AttackName(const ::testing::TestParamInfo<FolderAttack>& attack) {
    return attack.param.name;
}

// How ctest lists a case.
void PrintTo(const FolderAttack& attack, std::ostream* out) { *out << attack.name; }

class FolderAttackTest : public HostileExportTest,
                         public ::testing::WithParamInterface<FolderAttack> {
protected:
    // Runs the export in a child after prepare; "skip: ..." when prepare could not be done.
    std::string Export(const std::function<bool(std::string*)>& prepare) {
        const bool report = GetParam().report;
        return InChild([&]() -> std::string {
            std::string why;
            if (!prepare(&why)) return "skip: " + why;
            return Outcome(report ? ExportMessages() : ExportPhotos(), out);
        });
    }
    void Check(const std::string& outcome) {
        if (outcome.rfind("skip: ", 0) == 0) GTEST_SKIP() << outcome.substr(6);
        EXPECT_EQ(GetParam().outcome, outcome);
        EXPECT_EQ(kOutside, ReadFile(root.Path() + "outside.txt"));
    }
};

// A report of 200 KB or a copy of that size into a folder of 64 KB.
class FullFolderTest : public FolderAttackTest {};

TEST_P(FullFolderTest, EarlierReportSurvivesAndNothingPartialIsLeft) {
    GrowMessage(200000);
    AddPhoto("big.jpg", std::string(200000, 'b'));
    Check(Export([&](std::string* why) {
        if (!MountSmallFolder(out, 64 * 1024, why)) return false;
        WriteFile(out + "/Messages.html", kEarlier);
        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, FullFolderTest,
    ::testing::Values(
        FolderAttack{"report", true, "failed=1 causes=disk full | Messages.html=earlier"},
        FolderAttack{"copy", false, "failed=1 causes=disk full | Messages.html=earlier"}),
    AttackName);

class ReadOnlyFolderTest : public FolderAttackTest {};

TEST_P(ReadOnlyFolderTest, EarlierReportSurvivesAndTheCauseIsNamed) {
    AddPhoto("p.jpg", "P");
    Check(Export([&](std::string* why) {
        if (!MountSmallFolder(out, 64 * 1024, why)) return false;
        WriteFile(out + "/Messages.html", kEarlier);
        return RemountReadOnly(out, why);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ReadOnlyFolderTest,
    ::testing::Values(
        FolderAttack{"report", true, "failed=1 causes=read-only folder | Messages.html=earlier"},
        FolderAttack{"copy", false, "failed=1 causes=read-only folder | Messages.html=earlier"}),
    AttackName);

class ForbiddenFolderTest : public FolderAttackTest {};

// A folder the user may read but not write to (root, who may write anywhere, first becomes
// nobody).
TEST_P(ForbiddenFolderTest, EarlierReportSurvivesAndTheCauseIsNamed) {
    AddPhoto("p.jpg", "P");
    WriteFile(out + "/Messages.html", kEarlier);
    for (const std::string& folder : {root.Path(), backup.Path()}) chmod(folder.c_str(), 0755);
    chmod((out + "/Messages.html").c_str(), 0644);
    chmod(out.c_str(), 0555);
    const std::string templatePath = (AppUtil::getInstallDirectory() + "/template.html").utf8_string();
    const std::string outcome = Export([&](std::string* why) {
        if (!DropRootRights(why)) return false;
        // Otherwise the report would fail on its template, not on the folder.
        if (access(templatePath.c_str(), R_OK) != 0) {
            *why = "the installed template cannot be read without root's rights";
            return false;
        }
        return true;
    });
    chmod(out.c_str(), 0755);
    Check(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ForbiddenFolderTest,
    ::testing::Values(
        FolderAttack{"report", true, "failed=1 causes=permission denied | Messages.html=earlier"},
        FolderAttack{"copy", false, "failed=1 causes=permission denied | Messages.html=earlier"}),
    AttackName);

}  // namespace
