#ifndef QUILLMARK_COMMON_STAGED_FILE_H
#define QUILLMARK_COMMON_STAGED_FILE_H

#include <cstdio>
#include <string>
#include <vector>

// A file written under a temporary name in the folder of its final name and moved there only
// when complete: nobody sees half a file, a failed write leaves the folder as it was, and no
// link in the folder is ever written through. Paths are UTF-8.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();  // a temporary file never moved into place is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file exclusively (O_EXCL, O_NOFOLLOW, mode 0644 less the umask)
    // beside final_path.
    bool Create(const std::string& final_path);
    FILE* Stream() const { return stream_; }
    // A failure the writer met on the stream; the file will not be moved into place.
    void Fail(int error);

    // Moves the file to its final name, replacing what has that name: an earlier file, or a
    // link itself, never what a link points to. The data reach the disk first, so an earlier
    // file is only ever replaced by a complete one.
    bool Replace();
    // Moves the file to its final name or to the first free one FileUtil::GetNewFileName
    // derives from it; nothing is ever replaced. *placed receives the name used.
    bool PlaceFree(std::string* placed);

    // errno of the first failure; 0 while there is none.
    int Error() const { return error_; }

private:
    bool Close(bool sync);
    void Discard();

    std::string final_;
    std::string temp_;
    FILE* stream_ = nullptr;
    std::vector<char> buffer_;
    int error_ = 0;
};

#endif
