#include "path_fragment_index.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t PrefixKey(const char* bytes) {
    uint64_t key = 0;
    std::memcpy(&key, bytes, sizeof(key));
    return key;
}

}  // namespace

void PathFragmentIndex::Build() {
    built_ = true;
    const Manifest* manifest = ManifestOf(device_);
    if (manifest == nullptr) return;
    records_ = &manifest->Entries();
    for (size_t i = 0; i < records_->size(); ++i) {
        AddComponents((*records_)[i].relativePath, static_cast<uint32_t>(i));
    }
    std::sort(starts_.begin(), starts_.end());
}

void PathFragmentIndex::AddComponents(std::string_view relativePath, uint32_t record) {
    const char* text = relativePath.data();
    const size_t size = relativePath.size();
    for (size_t slash = relativePath.find('/'); slash != std::string_view::npos;
         slash = relativePath.find('/', slash + 1)) {
        const size_t start = slash + 1;
        if (size - start < kPrefix) break;
        // A tail never holds "/", so a component shorter than the prefix cannot start one.
        if (std::memchr(text + start, '/', kPrefix) != nullptr) continue;
        starts_.emplace_back(PrefixKey(text + start), record);
    }
}

void PathFragmentIndex::ForEachFileContaining(
    const std::string& fragment, const std::function<bool(const BackedUpFile&)>& visit) {
    const size_t slash = fragment.rfind('/');
    if (slash == std::string::npos || fragment.size() - slash - 1 < kPrefix) {
        ::ForEachFileContaining(device_, fragment, visit);
        return;
    }
    if (!built_) Build();
    const uint64_t key = PrefixKey(fragment.data() + slash + 1);
    auto candidate = std::lower_bound(starts_.begin(), starts_.end(), std::make_pair(key, 0u));
    uint32_t previous = UINT32_MAX;
    for (; candidate != starts_.end() && candidate->first == key; ++candidate) {
        const uint32_t record = candidate->second;
        if (record == previous) continue;
        previous = record;
        const ManifestEntry& entry = (*records_)[record];
        if (entry.relativePath.find(fragment) == std::string_view::npos) continue;
        if (!visit(FileOfKey(device_, entry.fileKey))) return;
    }
}
