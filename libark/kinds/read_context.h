#ifndef LIBARK_KINDS_READ_CONTEXT_H
#define LIBARK_KINDS_READ_CONTEXT_H

#include <atomic>
#include <cstddef>
#include <map>
#include <string>

class EncryptedBackup;
class Manifest;

// What one read of a kind shares with the helpers it calls, on the thread that reads: the
// device's cancel flag, the first problem met, a budget for inflated content and the private
// copies of databases that are read with their "-wal" sidecar. A read runs on one thread from
// start to end; helpers called outside a read see no context and read as before.
class ReadContext {
public:
    // A total for content that expands while it is read (gzip'd note bodies): far above what
    // real devices hold, far below what a crafted backup could make us allocate.
    static constexpr size_t kInflateBudget = size_t{128} << 20;

    ReadContext(const std::atomic<bool>* cancel, const Manifest* manifest);
    // The context, on its own thread, of a job that runs beside the read `of`: the same cancel
    // flag, manifest and plain files, with problems and a budget of its own (inflateLeft, what
    // `of` had left when the job started) until `of` takes them with AddBeside.
    struct Beside {};
    ReadContext(const ReadContext& of, size_t inflateLeft, Beside);
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    // The context of the read running on this thread, or null.
    static ReadContext* Current();

    const std::atomic<bool>* CancelFlag() const { return cancel_; }
    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }

    // Keeps the first problem of the read.
    void NoteProblem(const std::string& text);
    const std::string& Problem() const { return problem_; }

    // Bytes of inflated content still allowed in this read.
    size_t InflateBudgetLeft() const { return inflateLeft_; }
    void SpendInflateBudget(size_t bytes) {
        inflateLeft_ -= bytes < inflateLeft_ ? bytes : inflateLeft_;
    }

    // Takes in what a job beside this read met once it has ended: its first problem counts after
    // this read's own, and the inflated bytes it spent are spent here too.
    void AddBeside(const std::string& problem, size_t inflateSpent);

    // The device's name of a backed-up file ("Library/SMS/sms.db" for its hashed path), or path.
    std::string DeviceNameOf(const std::string& path) const;

    // The path to open for the database at path: path itself, or a private copy of it and its
    // sidecar when the manifest records one. Empty when the copy could not be made.
    std::string DatabasePathFor(const std::string& path, bool* privateCopy);

    // Reads of an unlocked encrypted backup: the sidecar is decrypted and the copies are made in
    // the backup's private folder, the only place its plaintext may be.
    void UsePlainFiles(EncryptedBackup* encrypted) { encrypted_ = encrypted; }

private:
    const std::atomic<bool>* cancel_;
    const Manifest* manifest_;
    EncryptedBackup* encrypted_ = nullptr;
    ReadContext* outer_;
    std::string problem_;
    size_t inflateLeft_ = kInflateBudget;
    std::string copyFolder_;                     // created on first use, removed with the context
    std::map<std::string, std::string> copies_;  // backup path -> private copy
};

// The running read's cancel request; false outside a read.
bool ReadCancelled();
// Notes "<file> could not be read: <reason>" for the running read; ignored outside a read.
void NoteReadProblem(const std::string& path, const char* reason);

#endif
