#include "common/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "common/file_util.h"

namespace {

constexpr size_t kStreamBuffer = 1 << 17;
constexpr int kAttempts = 100;

std::string FolderOf(const std::string& path) {
    const size_t separator = path.rfind('/');
    if (separator == std::string::npos) return ".";
    return separator == 0 ? "/" : path.substr(0, separator);
}

// A short name of its own, so that a final name near the length limit still has a temporary
// one; hidden, so that a file left by a crash stays out of the way.
std::string TempName(const std::string& folder) {
    static thread_local std::mt19937 random{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, "/.quillmark-%08x.part", static_cast<unsigned>(random()));
    return folder + name;
}

bool Taken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Moves from to to unless something already has that name (EEXIST). The file systems that
// refuse the no-replace flag mostly have hard links; on one with neither, the name is checked
// just before an ordinary rename.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (Taken(to)) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Create(const std::string& final_path) {
    final_ = final_path;
    const std::string folder = FolderOf(final_path);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string candidate = TempName(folder);
        const int fd = open(candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error_ = errno;
            return false;
        }
        temp_ = candidate;
        stream_ = fdopen(fd, "wb");
        if (stream_ == nullptr) {
            error_ = errno;
            close(fd);
            Discard();
            return false;
        }
        buffer_.resize(kStreamBuffer);
        std::setvbuf(stream_, buffer_.data(), _IOFBF, buffer_.size());
        return true;
    }
    error_ = EEXIST;
    return false;
}

void StagedFile::Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool StagedFile::Close(bool sync) {
    if (stream_ == nullptr) {
        if (error_ == 0) error_ = EBADF;
        return false;
    }
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) Fail(errno);
    if (sync && error_ == 0 && fsync(fileno(stream_)) != 0) Fail(errno);
    if (std::fclose(stream_) != 0) Fail(errno);
    stream_ = nullptr;
    return error_ == 0;
}

void StagedFile::Discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool StagedFile::Replace() {
    if (!Close(true) || rename(temp_.c_str(), final_.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

bool StagedFile::PlaceFree(std::string* placed) {
    if (!Close(false)) {
        Discard();
        return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string candidate = FileUtil::GetNewFileName(final_.c_str());
        if (MoveWithoutReplacing(temp_, candidate) == 0) {
            temp_.clear();
            if (placed != nullptr) *placed = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    Fail(errno);
    Discard();
    return false;
}
