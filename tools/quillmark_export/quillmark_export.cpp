// quillmark-export: lists backups and exports their content without a display, through libArk
// and the program's own exporters.
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_backups.h"
#include "cli_options.h"
#include "cli_password.h"
#include "domain/domain_ark.h"
#include "domain/domain_unlock.h"
#include "domain/export_obj.h"
#include "domain/export_report.h"
#include "domain/kind_table.h"

namespace {

bool gProgress = false;
bool gLineOpen = false;  // a progress line waits for its end

void EndProgressLine() {
    if (gLineOpen) std::fputc('\n', stderr);
    gLineOpen = false;
}

int Fail(int status, const std::string& message) {
    EndProgressLine();
    std::fprintf(stderr, "quillmark-export: %s\n", message.c_str());
    return status;
}

void Progress(const std::string& line) {
    if (!gProgress) return;
    // One line rewritten in place, cleared to its end.
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    gLineOpen = true;
}

// The program's own folder, where template.html lies, even when it was started through a link
// or from the PATH.
std::string ExecutablePath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

int List(const CliOptions& options) {
    const std::vector<Device*> devices = DomainArk::GetBackupDevices();
    if (options.json) {
        std::fputs(BackupListJson(devices).c_str(), stdout);
    } else if (devices.empty()) {
        std::fprintf(stderr, "No backups in %s\n", Utf8Cell(DomainArk::GetBackupRootFolder()).c_str());
    } else {
        std::fputs(BackupListText(devices).c_str(), stdout);
    }
    return std::fflush(stdout) == 0 ? kExitOk : Fail(kExitExportFailed, "output not written");
}

// Exports every record of one kind; the number of items not written.
int ExportKind(Device* device, TreeCtrlIcon_Kind kind, const CliOptions& options,
               const std::string& step, bool* incomplete) {
    const KindDescription& row = KindOf(kind);
    Progress(step + row.key + ": reading");
    wxString problem;
    KindRecordsPtr records = DomainArk::ReadKind(device, kind, nullptr, &problem);
    if (!problem.empty()) {
        *incomplete = true;
        Fail(kExitExportFailed, std::string(row.key) + " not read completely: " + Utf8Cell(problem));
    }
    row.Store(*device, records);
    const size_t count = row.Count(*device);
    ExportObj obj;
    obj.device = device;
    obj.kind = kind;
    obj.format = options.format;
    obj.output_dir = wxString::FromUTF8(options.out);
    for (size_t i = 0; i < count; ++i) obj.rows.push_back(static_cast<int>(i));
    Progress(step + row.key + ": writing " + std::to_string(count) + " items");
    const int failed = row.exporter(&obj);
    Progress(step + row.key + ": " + std::to_string(count - failed) + " of " +
             std::to_string(count) + " written");
    EndProgressLine();
    return failed;
}

// Opens an encrypted backup with its password, which is wiped at once.
int Unlock(const Device& device, bool fromStdin) {
    std::string password;
    std::string error;
    if (!ReadPassword(FolderNameOf(device), fromStdin, &password, &error)) {
        return Fail(kExitEncrypted, error);
    }
    const int32_t result = UnlockBackupDevice(device.backup, password.c_str());
    std::fill(password.begin(), password.end(), '\0');
    if (result == 1) return kExitOk;
    return Fail(kExitEncrypted, "backup " + FolderNameOf(device) + " is not opened: " +
                                    Utf8Cell(DomainUnlock::ProblemText(result)));
}

int Export(const CliOptions& options, const std::vector<Device*>& devices) {
    const std::vector<Device*> found = FindBackups(devices, options.backup);
    if (found.empty()) {
        return Fail(kExitNoBackup, "no backup is named \"" + options.backup + "\" in " +
                                       Utf8Cell(DomainArk::GetBackupRootFolder()) +
                                       " (quillmark-export list shows them)");
    }
    if (found.size() > 1) {
        std::string names;
        for (const Device* device : found) names += " " + FolderNameOf(*device);
        return Fail(kExitNoBackup, "\"" + options.backup + "\" names " +
                                       std::to_string(found.size()) +
                                       " backups; give the folder name:" + names);
    }
    Device* device = found[0];
    if (device->isEncrypted) {
        const int status = Unlock(*device, options.passwordFromStdin);
        if (status != kExitOk) return status;
    }
    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    if (error || !std::filesystem::is_directory(options.out)) {
        return Fail(kExitExportFailed, "cannot make the folder " + options.out + ": " +
                                           (error ? error.message() : "not a folder"));
    }
    if (!DomainArk::Analyze(device)) {
        return Fail(kExitUnreadable, "backup " + FolderNameOf(*device) +
                                         " could not be read (its manifest is missing or damaged)");
    }
    bool incomplete = false;
    int failed = 0;
    for (size_t i = 0; i < options.kinds.size(); ++i) {
        const std::string step =
            "[" + std::to_string(i + 1) + "/" + std::to_string(options.kinds.size()) + "] ";
        const int kindFailed = ExportKind(device, options.kinds[i], options, step, &incomplete);
        if (kindFailed > 0) {
            Fail(kExitExportFailed, std::string(KindOf(options.kinds[i]).key) + ": " +
                                        std::to_string(kindFailed) + " items not written to " +
                                        options.out);
        }
        failed += kindFailed;
    }
    // An encrypted backup's decrypted files go with the export.
    DomainUnlock::CloseFiles(device->backup);
    return failed > 0 || incomplete ? kExitExportFailed : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(args, &options, &error)) {
        std::fprintf(stderr, "quillmark-export: %s\n\n%s", error.c_str(), CliUsage());
        return kExitUsage;
    }
    if (options.command == "help") {
        std::fputs(CliUsage(), stdout);
        return kExitOk;
    }
    gProgress = isatty(STDERR_FILENO) != 0;
    if (!options.root.empty()) setenv("QUILLMARK_BACKUP_ROOT", options.root.c_str(), 1);

    // The exporters find template.html beside the program through argv[0].
    std::string self = ExecutablePath(argv[0]);
    std::vector<char*> wxArgs = {&self[0], nullptr};
    int wxArgc = 1;
    wxInitializer initializer(wxArgc, wxArgs.data());
    if (!initializer.IsOk()) return Fail(kExitExportFailed, "could not start");

    DomainArk::InitArkService();
    if (options.command == "list") return List(options);
    return Export(options, DomainArk::GetBackupDevices());
}
