// quillmark-export end to end on the sample backups: the staged program run as a script would
// run it, its files read back by strict readers, every failure's exit status and message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_options.h"
#include "demo_backups.h"
#include "export_support.h"
#include "format_checks.h"
#include "temp_dir.h"

using namespace formatcheck;
using testsupport::TempDir;

namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

class ExportCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir;
        testsupport::WriteDemoBackups(root_->Path());
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }

    // The program with args (each quoted), stdin from input, under the sample backups' root, in
    // a session of its own: it has no terminal to ask a password on, even when the tests do.
    CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
        std::string command = "QUILLMARK_BACKUP_ROOT=" + Quote(root_->Path()) + " setsid -w " +
                              Quote(std::string(QUILLMARK_STAGE_DIR) + "/quillmark-export");
        for (const std::string& arg : args) command += " " + Quote(arg);
        const std::string errPath = work_.Path() + "stderr";
        const std::string inPath = work_.Path() + "stdin";
        testsupport::WriteFile(inPath, input);
        command += " <" + Quote(inPath) + " 2>" + Quote(errPath);
        CliRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = testsupport::ReadFile(errPath);
        return run;
    }

    std::string Out(const std::string& name) { return work_.Path() + name; }

    static TempDir* root_;
    TempDir work_;
};

TempDir* ExportCliTest::root_ = nullptr;

TEST_F(ExportCliTest, ListsTheBackupsAsTextAndAsJson) {
    const CliRun text = Cli({"list"});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_NE(std::string::npos, text.out.find("FOLDER")) << text.out;
    for (const char* folder : {testsupport::kDemoCurrentBackup, testsupport::kDemoOlderBackup,
                               testsupport::kDemoEncryptedBackup}) {
        EXPECT_NE(std::string::npos, text.out.find(folder)) << text.out;
    }
    const CliRun json = Cli({"list", "--json"});
    ASSERT_EQ(0, json.status) << json.err;
    const nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(3u, list.size());
    int encrypted = 0;
    for (const auto& backup : list) {
        for (const char* key : {"folder", "path", "device_name", "product_name", "product_type",
                                "ios_version", "serial_number", "unique_identifier",
                                "backup_date"}) {
            EXPECT_TRUE(backup.at(key).is_string()) << key;
        }
        encrypted += backup.at("encrypted").get<bool>() ? 1 : 0;
        EXPECT_EQ(root_->Path() + backup.at("folder").get<std::string>() + "/",
                  backup.at("path"));
    }
    EXPECT_EQ(1, encrypted);
}

TEST_F(ExportCliTest, ExportsEveryFormatThatItsReaderAccepts) {
    // The same backup named by folder, by device name in another case, and by serial number.
    const nlohmann::json list = nlohmann::json::parse(Cli({"list", "--json"}).out);
    std::string name;
    std::string serial;
    for (const auto& backup : list) {
        if (backup.at("folder") == testsupport::kDemoCurrentBackup) {
            name = backup.at("device_name");
            serial = backup.at("serial_number");
        }
    }
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    const struct {
        const char* format;
        std::string backup;
        const char* kinds;
        std::vector<std::string> files;
    } cases[] = {
        // The messages' attachments are copied into a folder beside the report.
        {"html", testsupport::kDemoCurrentBackup, "messages,notes,safari",
         {"Messages.html", "Messages_files", "Notes.html", "Safari.html"}},
        {"csv", upper, "call_history,contacts,messages,notes,safari,calendar,reminders",
         {"Calendar.csv", "Call History.csv", "Contacts.csv", "Messages.csv", "Messages_files",
          "Notes.csv", "Reminders.csv", "Safari.csv"}},
        {"json", serial, "all", {}},
        {"vcf", serial, "contacts", {"Contacts.vcf"}},
        {"ics", serial, "calendar,reminders", {"Calendar.ics", "Reminders.ics"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string out = Out(c.format);
        const CliRun run =
            Cli({"export", c.backup, "--kinds", c.kinds, "--format", c.format, "--out", out});
        ASSERT_EQ(0, run.status) << run.err;
        // Not a terminal: no progress lines.
        EXPECT_EQ("", run.err);
        const std::vector<std::string> files = exporttest::ListFolder(out);
        if (!c.files.empty()) {
            EXPECT_EQ(c.files, files);
        }
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const std::string extension = std::string(".") + c.format;
            if (file.size() <= extension.size() ||
                file.compare(file.size() - extension.size(), extension.size(), extension) != 0) {
                continue;
            }
            const std::string text = testsupport::ReadFile(out + "/" + file);
            std::string error;
            if (std::string(c.format) == "csv") {
                CsvRows rows;
                EXPECT_TRUE(ParseCsv(text, &rows, &error)) << error;
                EXPECT_GT(rows.size(), 1u);
            } else if (std::string(c.format) == "vcf" || std::string(c.format) == "ics") {
                std::vector<ContentLine> lines;
                std::vector<ContentObject> objects;
                EXPECT_TRUE(ParseContentLines(text, &lines, &error)) << error;
                const char* component = std::string(c.format) == "vcf" ? "VCARD"
                                        : file == "Calendar.ics"        ? "VEVENT"
                                                                        : "VTODO";
                EXPECT_TRUE(SplitObjects(lines, component, &objects, &error)) << error;
                EXPECT_FALSE(objects.empty());
            } else if (std::string(c.format) == "json") {
                const nlohmann::json document = nlohmann::json::parse(text);
                EXPECT_EQ(name, document.at("source").at("device_name"));
                EXPECT_TRUE(document.at("items").is_array());
            }
        }
        if (std::string(c.format) == "json") {
            // A document per kind, and the pictures and recordings copied beside them.
            size_t documents = 0;
            for (const std::string& file : files) {
                documents += file.size() > 5 && file.substr(file.size() - 5) == ".json";
            }
            EXPECT_EQ(11u, documents);
            EXPECT_GT(files.size(), documents);
        }
    }
}

TEST_F(ExportCliTest, EveryFailureHasItsStatusAndMessage) {
    // A file where the output folder should be.
    testsupport::WriteFile(Out("taken"), "x");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"no command", {}, kExitUsage, "no command given"},
        {"unknown command", {"send"}, kExitUsage, "unknown command \"send\""},
        {"unknown option", {"list", "--color"}, kExitUsage, "unknown option \"--color\""},
        {"unknown kind",
         {"export", "x", "--kinds", "sms", "--out", "o"},
         kExitUsage,
         "unknown kind \"sms\""},
        {"unknown format",
         {"export", "x", "--kinds", "notes", "--format", "pdf", "--out", "o"},
         kExitUsage,
         "unknown format \"pdf\""},
        {"format unfit for the kind",
         {"export", "x", "--kinds", "messages", "--format", "vcf", "--out", "o"},
         kExitUsage,
         "format vcf does not fit messages"},
        {"no kinds", {"export", "x", "--out", "o"}, kExitUsage, "export needs --kinds"},
        {"no folder", {"export", "x", "--kinds", "notes"}, kExitUsage, "export needs --out"},
        {"option without value", {"export", "x", "--kinds"}, kExitUsage, "--kinds needs a value"},
        {"password on the command line",
         {"export", "x", "--kinds", "notes", "--out", "o", "--password", "secret"},
         kExitUsage,
         "never taken from the command line"},
        {"no such backup",
         {"export", "nobody", "--kinds", "notes", "--out", Out("o")},
         kExitNoBackup,
         "no backup is named \"nobody\""},
        {"encrypted backup without a terminal",
         {"export", testsupport::kDemoEncryptedBackup, "--kinds", "notes", "--out", Out("o")},
         kExitEncrypted,
         "is encrypted and there is no terminal to ask for its password on"},
        {"encrypted backup, no password on standard input",
         {"export", testsupport::kDemoEncryptedBackup, "--kinds", "notes", "--out", Out("o"),
          "--password-stdin"},
         kExitEncrypted,
         "no password on standard input"},
        {"output folder is a file",
         {"export", testsupport::kDemoCurrentBackup, "--kinds", "notes", "--out", Out("taken")},
         kExitExportFailed,
         "cannot make the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(c.args);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(0u, run.err.find("quillmark-export: ")) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
    }
    EXPECT_FALSE(std::filesystem::exists(Out("o")));
}

// An encrypted backup opens with the password from standard input, never with a wrong one.
TEST_F(ExportCliTest, AnEncryptedBackupOpensWithItsPasswordFromStandardInput) {
    const std::vector<std::string> args = {"export", testsupport::kDemoEncryptedBackup,
                                           "--kinds", "notes,contacts", "--format", "json",
                                           "--out", Out("enc"), "--password-stdin"};
    const CliRun wrong = Cli(args, "not the password\n");
    EXPECT_EQ(kExitEncrypted, wrong.status);
    EXPECT_NE(std::string::npos, wrong.err.find("The password is wrong")) << wrong.err;
    EXPECT_FALSE(std::filesystem::exists(Out("enc")));

    const CliRun right = Cli(args, std::string(testsupport::kDemoPassword) + "\n");
    ASSERT_EQ(0, right.status) << right.err;
    EXPECT_EQ((std::vector<std::string>{"Contacts.json", "Notes.json"}),
              exporttest::ListFolder(Out("enc")));
    const nlohmann::json notes =
        nlohmann::json::parse(testsupport::ReadFile(Out("enc") + "/Notes.json"));
    EXPECT_FALSE(notes.at("items").empty());
    EXPECT_EQ(std::string::npos, right.err.find("quillmark")) << right.err;
}

TEST_F(ExportCliTest, AnUnreadableBackupAndAnUnwritableFolderAreTold) {
    // A backup whose manifest is damaged: listed, but not readable.
    TempDir root;
    testsupport::WriteDemoBackups(root.Path());
    const std::string backup = root.Path() + testsupport::kDemoCurrentBackup;
    testsupport::WriteFile(backup + "/Manifest.db", "not a database");
    const std::string program = Quote(std::string(QUILLMARK_STAGE_DIR) + "/quillmark-export");
    const std::string errPath = work_.Path() + "err";
    const auto status = [&](const std::string& args) {
        const int raw = std::system(("QUILLMARK_BACKUP_ROOT=" + Quote(root.Path()) + " " +
                                     program + " " + args + " >/dev/null 2>" + Quote(errPath))
                                        .c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(kExitUnreadable, status(std::string("export ") + testsupport::kDemoCurrentBackup +
                                      " --kinds notes --out " + Quote(Out("u"))));
    EXPECT_NE(std::string::npos, testsupport::ReadFile(errPath).find("could not be read"))
        << testsupport::ReadFile(errPath);

    // Files that stop growing at 1 KB (the signal that would end the program ignored, as a
    // full disk does): the report is not written and its items are counted.
    const int raw = std::system(("trap '' XFSZ; ulimit -f 1; QUILLMARK_BACKUP_ROOT=" +
                                 Quote(root.Path()) + " " + program + " export " +
                                 testsupport::kDemoOlderBackup + " --kinds notes,safari --out " +
                                 Quote(Out("full")) + " >/dev/null 2>" + Quote(errPath))
                                    .c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(kExitExportFailed, WEXITSTATUS(raw));
    const std::string err = testsupport::ReadFile(errPath);
    EXPECT_NE(std::string::npos, err.find("quillmark-export: notes: ")) << err;
    EXPECT_NE(std::string::npos, err.find("quillmark-export: safari: ")) << err;
    EXPECT_NE(std::string::npos, err.find("items not written to")) << err;
    EXPECT_EQ(std::vector<std::string>{}, exporttest::ListFolder(Out("full")));
}

// On a terminal (script gives the program one) each kind has a progress line; a failure starts
// a line of its own.
TEST_F(ExportCliTest, ProgressGoesToATerminalOnly) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script is missing";
    const std::string program = std::string(QUILLMARK_STAGE_DIR) + "/quillmark-export";
    const std::string inner = "QUILLMARK_BACKUP_ROOT=" + Quote(root_->Path()) + " " +
                              Quote(program) + " export " + testsupport::kDemoOlderBackup +
                              " --kinds notes,safari --out " + Quote(Out("tty")) +
                              "; " + Quote(program) + " export nobody --kinds notes --out " +
                              Quote(Out("tty"));
    std::string shown;
    FILE* pipe = popen(("script -qec " + Quote(inner) + " /dev/null").c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) shown.append(chunk, got);
    pclose(pipe);
    EXPECT_NE(std::string::npos, shown.find("[1/2] notes: reading")) << shown;
    EXPECT_NE(std::string::npos, shown.find("[2/2] safari: writing")) << shown;
    const size_t written = shown.find("[2/2] safari: ");
    EXPECT_NE(std::string::npos, shown.find(" written", written)) << shown;
    EXPECT_NE(std::string::npos, shown.find("\nquillmark-export: no backup")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("\r\n\r\nquillmark-export")) << shown;
}

TEST_F(ExportCliTest, HelpNamesEveryCommandAndFormat) {
    const CliRun run = Cli({"--help"});
    EXPECT_EQ(0, run.status);
    for (const char* piece : {"list", "export BACKUP", "--kinds", "--format", "--out", "html",
                              "csv", "json", "vcf", "ics", "--password-stdin"}) {
        EXPECT_NE(std::string::npos, run.out.find(piece)) << piece;
    }
}

}  // namespace
