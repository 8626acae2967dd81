/*
 * Builds property lists for tests and writes them to disk. Each PlistDict method adds one typed
 * value under a key and returns the builder, so calls can chain. Dict moves a child builder's tree
 * in through Take, which leaves the child holding a fresh empty dict, so later calls on the child
 * do not change the parent. WritePlist serializes a root as binary or XML.
 */
#include "plist_files.h"

#include <cstdlib>

#include "temp_dir.h"

namespace testsupport {

namespace {
constexpr int64_t kUnixTo2001 = 978307200;
}

PlistDict& PlistDict::String(const char* key, const std::string& value) {
    return Node(key, plist_new_string(value.c_str()));
}

PlistDict& PlistDict::Bool(const char* key, bool value) { return Node(key, plist_new_bool(value)); }

PlistDict& PlistDict::Integer(const char* key, uint64_t value) {
    return Node(key, plist_new_uint(value));
}

PlistDict& PlistDict::Date(const char* key, int64_t unixSeconds) {
    // Subtracts the 1970-to-2001 epoch offset: 978307260 Unix seconds is stored as 60.
    return Node(key, plist_new_date(static_cast<int32_t>(unixSeconds - kUnixTo2001), 0));
}

PlistDict& PlistDict::Dict(const char* key, PlistDict& child) { return Node(key, child.Take()); }

PlistDict& PlistDict::Node(const char* key, plist_t node) {
    plist_dict_set_item(dict_, key, node);
    return *this;
}

plist_t PlistDict::Take() {
    plist_t tree = dict_;
    dict_ = plist_new_dict();
    return tree;
}

void WritePlist(const std::string& path, plist_t root, PlistEncoding encoding) {
    char* bytes = nullptr;
    uint32_t length = 0;
    if (encoding == PlistEncoding::kBinary) {
        plist_to_bin(root, &bytes, &length);
    } else {
        plist_to_xml(root, &bytes, &length);
    }
    WriteFile(path, std::string(bytes, length));
    // The buffer libplist allocated is freed once its bytes have been copied into the string.
    std::free(bytes);
}

}  // namespace testsupport
