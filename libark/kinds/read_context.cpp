/*
 * Tracks the read under way on each thread: a ReadContext makes itself the thread's current one
 * when built and restores the one it covered when destroyed, so contexts on one thread must end in
 * reverse order. The free functions below reach the current context to check cancellation and note
 * problems, of which only the first is kept. A context built beside another shares its cancel
 * flag, manifest and encrypted backup and hands its problem and inflate use back through
 * AddBeside. Databases with a sidecar are read from copies made once per path and removed with the
 * context's folder.
 */
#include "read_context.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "encrypted_backup.h"
#include "manifest.h"
#include "read_problem.h"

namespace {

// Innermost context of this thread; while null, ReadCancelled returns false and NoteReadProblem
// drops its note.
thread_local ReadContext* g_current = nullptr;

std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; the trailing slash lets the folder pattern be
    // appended directly.
    std::string root = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (root.back() != '/') root += '/';
    return root;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return std::filesystem::copy_file(from, to, error) && !error;
}

}  // namespace

ReadContext::ReadContext(const std::atomic<bool>* cancel, const Manifest* manifest)
    : cancel_(cancel), manifest_(manifest), outer_(g_current) {
    g_current = this;
}

ReadContext::ReadContext(const ReadContext& of, size_t inflateLeft, Beside)
    : cancel_(of.cancel_),
      manifest_(of.manifest_),
      encrypted_(of.encrypted_),
      outer_(g_current),
      inflateLeft_(inflateLeft) {
    g_current = this;
}

ReadContext::~ReadContext() {
    g_current = outer_;
    if (!copyFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(copyFolder_, ignored);
    }
}

ReadContext* ReadContext::Current() { return g_current; }

void ReadContext::NoteProblem(const std::string& text) {
    if (problem_.empty()) problem_ = text;
}

void ReadContext::AddBeside(const std::string& problem, size_t inflateSpent) {
    if (!problem.empty()) NoteProblem(problem);
    SpendInflateBudget(inflateSpent);
}

std::string ReadContext::DeviceNameOf(const std::string& path) const {
    if (manifest_ == nullptr) return path;
    // The last path component is the manifest key; for a path without a slash rfind gives npos,
    // and npos + 1 wraps to 0, so the whole path is used.
    const ManifestEntry* entry = manifest_->EntryOfKey(path.substr(path.rfind('/') + 1));
    return entry != nullptr ? std::string(entry->relativePath) : path;
}

// The backup is never touched: SQLite would write an index beside a database it reads with its
// sidecar, so both are copied into a folder only this user can enter (mkdtemp makes it 0700).
std::string ReadContext::DatabasePathFor(const std::string& path, bool* privateCopy) {
    *privateCopy = false;
    if (manifest_ == nullptr) return path;
    const std::string key = path.substr(path.rfind('/') + 1);
    const ManifestEntry* sidecar = manifest_->SidecarOf(key);
    if (sidecar == nullptr) return path;
    *privateCopy = true;
    const auto found = copies_.find(path);
    if (found != copies_.end()) return found->second;
    const std::string sidecarKey(sidecar->fileKey);
    std::string sidecarPath = manifest_->FilePathOfKey(sidecarKey);
    if (encrypted_ != nullptr) {
        if (!encrypted_->Materialize(sidecarKey)) return std::string();
        sidecarPath = encrypted_->PlainPathOf(sidecarKey);
    }
    if (copyFolder_.empty()) {
        const std::string root = encrypted_ != nullptr ? encrypted_->Folder() + "/" : TempRoot();
        std::string pattern = root + "quillmark-read-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) return std::string();
        copyFolder_ = pattern;
    }
    // Copies are numbered by how many came before: the first is 0.db with its sidecar as 0.db-wal,
    // the name SQLite looks for beside it.
    const std::string copy = copyFolder_ + "/" + std::to_string(copies_.size()) + ".db";
    if (!CopyFile(path, copy) || !CopyFile(sidecarPath, copy + "-wal")) return std::string();
    copies_[path] = copy;
    return copy;
}

bool ReadCancelled() { return g_current != nullptr && g_current->Cancelled(); }

void NoteReadProblem(const std::string& path, const char* reason) {
    if (g_current != nullptr)
        g_current->NoteProblem(CouldNotRead(g_current->DeviceNameOf(path), reason));
}
