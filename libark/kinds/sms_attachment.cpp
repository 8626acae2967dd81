#include "sms_attachment.h"

#include <cstring>
#include <memory>
#include <utility>

#include "kind_support.h"
#include "read_context.h"

namespace {

const char* const kAttachmentSql = "select filename,mime_type from attachment";
const char* const kMadridAttachmentSql = "select filename,mime_type from madrid_attachment";

// Stored names begin with the device's home: "~/" now, "/var/mobile/" in the older layout. A
// name must hold at least one character beyond it.
constexpr size_t kHomePrefixLength = 2;
constexpr size_t kMadridHomePrefixLength = 12;
constexpr size_t kMinimumRelativePathLength = 3;

std::string FileName(size_t position, const std::string& relativePath) {
    const size_t dot = relativePath.rfind('.');
    std::string name = "IMG_" + std::to_string(position);
    if (dot != std::string::npos) name.append(relativePath, dot, std::string::npos);
    return name;
}

}  // namespace

plist_t SmsAttachment::FindContent(void* device, int) {
    if (!assets_.empty()) return ConvertToPlist();
    const auto* backup = static_cast<const BackupDevice*>(device);
    if (ManifestOf(backup) == nullptr) return nullptr;
    const bool manifestDb = UsesManifestDb(backup);
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kSms)) {
        AddAttachmentList(path);
    }
    ResolveFiles(backup, manifestDb);
    return ConvertToPlist();
}

void SmsAttachment::AddAttachmentList(const std::string& path) {
    QueryDatabase(
        path,
        {{kAttachmentSql,
          [this](const SqliteRow& row) { return AttachmentCallback(row, kHomePrefixLength); }},
         {kMadridAttachmentSql, [this](const SqliteRow& row) {
              return AttachmentCallback(row, kMadridHomePrefixLength);
          }}});
}

bool SmsAttachment::AttachmentCallback(const SqliteRow& row, size_t homePrefixLength) {
    if (row.ColumnCount() < 2) return true;
    const char* fileName = row.Text(0);
    if (fileName == nullptr) return true;
    const size_t length = std::strlen(fileName);
    if (length <= homePrefixLength) return true;
    const char* mimeType = row.Text(1);
    auto asset = std::make_unique<AttachmentAsset>();
    asset->relativePath.assign(fileName + homePrefixLength, length - homePrefixLength);
    asset->type = mimeType != nullptr && std::strstr(mimeType, "image") != nullptr ? 0 : 1;
    assets_.push_back(std::move(asset));
    return true;
}

// Manifest.db backups drop what the manifest lacks; Manifest.mbdb backups keep it unresolved.
void SmsAttachment::ResolveFiles(const BackupDevice* device, bool dropUnresolved) {
    size_t kept = 0;
    for (auto& asset : assets_) {
        if (ReadCancelled()) break;
        const bool tooShort = asset->relativePath.size() < kMinimumRelativePathLength;
        BackedUpFile file;
        if (!(dropUnresolved && tooShort)) file = FindFileByPath(device, asset->relativePath);
        if (dropUnresolved && file.path.empty()) continue;
        asset->path = std::move(file.path);
        asset->size = file.size;
        assets_[kept++] = std::move(asset);
    }
    assets_.resize(kept);
}

plist_t SmsAttachment::ConvertToPlist() const {
    if (assets_.empty()) return nullptr;
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (size_t i = 0; i < assets_.size(); ++i) {
        const AttachmentAsset* asset = assets_[i].get();
        if (!VoCheckAlive(asset) || asset->path.empty()) continue;
        AppendMediaItem(dict, array, FileName(i + 1, asset->relativePath), asset->path, asset->size,
                        asset->type, asset->relativePath);
    }
    return array;
}
