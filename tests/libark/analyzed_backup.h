#ifndef QUILLMARK_TESTS_LIBARK_ANALYZED_BACKUP_H
#define QUILLMARK_TESTS_LIBARK_ANALYZED_BACKUP_H

// Opens a backup folder the way the program does (record, analysis, content requests) and reads
// the returned trees.

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis.h"
#include "discovery.h"

namespace testsupport {

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

class AnalyzedBackup {
public:
    // folder ends in "/" and holds a manifest.
    explicit AnalyzedBackup(const std::string& folder)
        : device_(NewBackupDevice(folder.c_str())) {
        if (device_ != nullptr) analyzed_ = AnalyzeBackup(device_);
    }
    ~AnalyzedBackup() { FreeBackupDevice(device_); }
    AnalyzedBackup(const AnalyzedBackup&) = delete;
    AnalyzedBackup& operator=(const AnalyzedBackup&) = delete;

    BackupDevice* Device() const { return device_; }
    int32_t Analyzed() const { return analyzed_; }
    PlistPtr Content(iDeviceContentType type) const {
        return PlistPtr(GetContentList(device_, type));
    }

private:
    BackupDevice* device_;
    int32_t analyzed_ = 0;
};

inline uint32_t ArraySize(const PlistPtr& array) {
    return array ? plist_array_get_size(array.get()) : 0;
}

inline plist_t Item(const PlistPtr& array, uint32_t index) {
    return plist_array_get_item(array.get(), index);
}

// The string under key, or "<absent>" / "<not a string>".
inline std::string DictString(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr) return "<absent>";
    if (plist_get_node_type(node) != PLIST_STRING) return "<not a string>";
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string text = value;
    free(value);
    return text;
}

// The unsigned integer under key; -1 when absent or of another type.
inline int64_t DictUInt(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) return -1;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return static_cast<int64_t>(value);
}

// The keys of a dictionary in stored order.
inline std::vector<std::string> DictKeys(plist_t dict) {
    std::vector<std::string> keys;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iter, &key, &value);
        if (key == nullptr) break;
        keys.push_back(key);
        free(key);
    }
    free(iter);
    return keys;
}

}  // namespace testsupport

#endif
