/*
 * File-system helpers for tests: a uniquely named scratch folder that is removed on destruction,
 * whole-file reads and writes, and a recursive snapshot of a folder's contents. Two guards set an
 * environment variable, or TZ, and put back its earlier state when they go out of scope.
 */
#include "temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed and
    // afterwards holds the created name.
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> SnapshotFolder(const std::string& folder) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_directory()) {
            // Folders map to an empty string under a key ending in "/", so an empty folder still
            // shows up and can't be confused with an empty file of the same name.
            snapshot[relative + "/"] = "";
        } else {
            snapshot[relative] = ReadFile(entry.path().string());
        }
    }
    return snapshot;
}

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void WriteFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked only after the write; a file that never opened makes the write fail
    // too, so both cases end in this exception.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    // A file that can't be opened yields an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Whether the variable existed is kept apart from its value, so one that was set to an empty
    // string is restored as empty rather than removed.
    hadPrevious_ = old != nullptr;
    if (hadPrevious_) previous_ = old;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (hadPrevious_) {
        setenv(name_.c_str(), previous_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadPrevious_ = old != nullptr;
    if (hadPrevious_) previous_ = old;
    setenv("TZ", zone, 1);
    // tzset makes the C library reread TZ at once, so local-time conversions see the new zone; the
    // destructor calls it again after restoring.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadPrevious_) {
        setenv("TZ", previous_.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace testsupport
