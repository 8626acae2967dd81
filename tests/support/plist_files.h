#ifndef QUILLMARK_TESTS_SUPPORT_PLIST_FILES_H
#define QUILLMARK_TESTS_SUPPORT_PLIST_FILES_H

#include <plist/plist.h>

#include <cstdint>
#include <string>

namespace testsupport {

enum class PlistEncoding { kBinary, kXml };

// Builds a dictionary node by node; Take() hands the tree to the caller.
class PlistDict {
public:
    PlistDict() : dict_(plist_new_dict()) {}
    ~PlistDict() { plist_free(dict_); }
    PlistDict(const PlistDict&) = delete;
    PlistDict& operator=(const PlistDict&) = delete;

    PlistDict& String(const char* key, const std::string& value);
    PlistDict& Bool(const char* key, bool value);
    PlistDict& Integer(const char* key, uint64_t value);
    // A date given as seconds since the Unix epoch.
    PlistDict& Date(const char* key, int64_t unixSeconds);
    PlistDict& Dict(const char* key, PlistDict& child);  // moves child's tree in
    PlistDict& Node(const char* key, plist_t node);      // takes node

    plist_t Get() const { return dict_; }
    plist_t Take();

private:
    plist_t dict_;
};

void WritePlist(const std::string& path, plist_t root, PlistEncoding encoding);

}  // namespace testsupport

#endif
