#include "export_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>

#include "domain/domain_export.h"
#include "domain/export_problems.h"
#include "temp_dir.h"

namespace exporttest {

namespace {

std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, c] : kReferences) {
            if (text.compare(i, std::strlen(reference), reference) == 0) {
                plain += c;
                i += std::strlen(reference);
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += text[i++];
    }
    return plain;
}

// Cell texts are escaped, so any "<" in a cell opens the report's own markup (a link).
std::string WithoutMarkup(const std::string& cell) {
    std::string text;
    bool inTag = false;
    for (const char c : cell) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') inTag = false;
    }
    return text;
}

std::string LinkOf(const std::string& cell) {
    static const std::string kOpen = "<a href=\"";
    if (cell.compare(0, kOpen.size(), kOpen) != 0) return "";
    const size_t end = cell.find('"', kOpen.size());
    return end == std::string::npos ? "" : Unescape(cell.substr(kOpen.size(), end - kOpen.size()));
}

void SplitCells(const std::string& row, ReportRow* parsed) {
    const std::string open = parsed->header ? "<th>" : "<td>";
    const std::string close = parsed->header ? "</th>" : "</td>";
    size_t at = 0;
    while ((at = row.find(open, at)) != std::string::npos) {
        const size_t start = at + open.size();
        const size_t end = row.find(close, start);
        if (end == std::string::npos) break;
        const std::string cell = row.substr(start, end - start);
        parsed->cells.push_back(Unescape(WithoutMarkup(cell)));
        parsed->links.push_back(LinkOf(cell));
        at = end + close.size();
    }
}

}  // namespace

Report ReadReport(const std::string& path) {
    Report report;
    report.text = testsupport::ReadFile(path);
    const size_t titleLine = report.text.find("<title");
    if (titleLine != std::string::npos) {
        const size_t start = report.text.find('\n', titleLine) + 1;
        report.title = report.text.substr(start, report.text.find('\n', start) - start);
    }
    // Cell texts are escaped, so "<tr>" and "</tr>" only ever delimit rows, across line breaks
    // inside cells too.
    size_t at = 0;
    while ((at = report.text.find("<tr>", at)) != std::string::npos) {
        const size_t end = report.text.find("</tr>", at);
        if (end == std::string::npos) break;
        const std::string row = report.text.substr(at + 4, end - at - 4);
        ReportRow parsed;
        parsed.header = row.compare(0, 4, "<th>") == 0;
        SplitCells(row, &parsed);
        report.rows.push_back(parsed);
        at = end + 5;
    }
    return report;
}

std::vector<std::string> Cells(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

Finished RunExport(TreeCtrlIcon_Kind kind, const Device& device, std::vector<int> rows,
                   const std::string& outputDir, std::shared_ptr<const wxTranslations> translations,
                   const std::atomic<bool>* cancel) {
    wxEvtHandler handler;
    Finished finished;
    handler.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        ++finished.events;
        finished.id = event.GetId();
        finished.failed = event.GetInt();
        finished.folder = event.GetString().ToStdString(wxConvUTF8);
        finished.causes = event.GetPayload<ExportProblems>().Describe().utf8_string();
    });
    auto* obj = new ExportObj;
    obj->handler = &handler;
    obj->device = &device;
    obj->output_dir = wxString::FromUTF8(outputDir);
    obj->kind = kind;
    obj->rows = std::move(rows);
    obj->translations = std::move(translations);
    obj->cancel = cancel;
    DomainExport::ExportData(obj);
    handler.ProcessPendingEvents();
    return finished;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string InChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return "child failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string answer = body();
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n = write(channel[1], answer.data() + sent, answer.size() - sent);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        // No exit handlers: the child's copy of the test process must not report or clean up.
        _exit(0);
    }
    close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "child failed";
    }
    return answer;
}

namespace {

bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// A user namespace in which this process is root, so that it may mount.
bool EnterUserNamespace(std::string* why) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        *why = std::string("no user namespace: ") + std::strerror(errno);
        return false;
    }
    WriteText("/proc/self/setgroups", "deny");
    if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        *why = "user namespace without an id map";
        return false;
    }
    return true;
}

}  // namespace

bool MountSmallFolder(const std::string& folder, unsigned long bytes, std::string* why) {
    if (unshare(CLONE_NEWNS) != 0 && !EnterUserNamespace(why)) return false;
    // Nothing mounted here may reach the rest of the system.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("mounts cannot be made private: ") + std::strerror(errno);
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        *why = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool RemountReadOnly(const std::string& folder, std::string* why) {
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
    *why = std::string("remounting read-only failed: ") + std::strerror(errno);
    return false;
}

bool DropRootRights(std::string* why) {
    if (geteuid() != 0) return true;
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0) {
        *why = std::string("cannot become nobody: ") + std::strerror(errno);
        return false;
    }
    return true;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    previousCur_ = limit.rlim_cur;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousCur_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace exporttest
