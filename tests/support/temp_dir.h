#ifndef QUILLMARK_TESTS_SUPPORT_TEMP_DIR_H
#define QUILLMARK_TESTS_SUPPORT_TEMP_DIR_H

#include <map>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path with a trailing "/".
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Writes bytes to path, creating missing parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
void MakeDirs(const std::string& path);

// Every entry below a folder (relative path, with "/" after folders) mapped to the bytes of
// files, to show that reading changed nothing.
std::map<std::string, std::string> SnapshotFolder(const std::string& folder);

// Sets TZ for the lifetime of the object and restores the previous zone afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();

private:
    std::string previous_;
    bool hadPrevious_;
};

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_;
    std::string previous_;
    bool hadPrevious_;
};

}  // namespace testsupport

#endif
