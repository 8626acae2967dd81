#include "plist_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plist_guard.h"
#include "read_problem.h"
#include "vo_tool.h"

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr size_t kMagicSize = 8;

bool HasBinaryMagic(const char* bytes, size_t size) {
    return size >= kMagicSize && std::memcmp(bytes, kBinaryMagic, kMagicSize) == 0;
}

}  // namespace

bool IsBinPlist(const char* path) {
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return false;
    char head[kMagicSize];
    const size_t got = std::fread(head, 1, kMagicSize, file);
    std::fclose(file);
    return HasBinaryMagic(head, got);
}

plist_t ReadPlist(const char* path, const char** problem) {
    const char* ignored = nullptr;
    if (problem == nullptr) problem = &ignored;
    *problem = nullptr;
    if (path == nullptr) return nullptr;
    // A pipe in its place would block the open for ever.
    if ((*problem = FileOpenProblem(path)) != nullptr) return nullptr;
    const uint64_t size = VOGetFileSize(path);
    if (size > kMaxPlistFileSize) *problem = readproblem::kTooLarge;
    if (size == 0 || size > kMaxPlistFileSize) return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    char* buffer = static_cast<char*>(std::malloc(size + 1));
    const size_t got = buffer != nullptr ? std::fread(buffer, 1, size, file) : 0;
    std::fclose(file);
    plist_t root = nullptr;
    if (got == size) {
        buffer[size] = '\0';
        const uint32_t length = static_cast<uint32_t>(size);
        if (HasBinaryMagic(buffer, size)) {
            *problem = BinaryPlistProblem(reinterpret_cast<unsigned char*>(buffer), size);
            if (*problem == nullptr) plist_from_bin(buffer, length, &root);
        } else {
            *problem = XmlPlistProblem(buffer, size);
            if (*problem == nullptr) plist_from_xml(buffer, length, &root);
        }
    }
    std::free(buffer);
    return root;
}

void InsertPlistDictString(plist_t dict, const char* key, const char* value) {
    plist_dict_set_item(dict, key, plist_new_string(value != nullptr ? value : ""));
}

void plist_std_free(void* p) { std::free(p); }

char* CopyPlistDictString(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return nullptr;
    char* value = nullptr;
    plist_get_string_val(node, &value);
    return value;
}

bool GetPlistDictDate(plist_t dict, const char* key, int32_t* seconds) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_DATE) return false;
    int32_t usec = 0;
    plist_get_date_val(node, seconds, &usec);
    return true;
}
