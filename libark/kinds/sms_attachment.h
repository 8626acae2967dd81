#ifndef LIBARK_KINDS_SMS_ATTACHMENT_H
#define LIBARK_KINDS_SMS_ATTACHMENT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kind.h"

class SqliteRow;
struct BackupDevice;

// A file attached to a message and its backed-up copy.
class AttachmentAsset : public VoBase {
public:
    std::string relativePath;  // inside the device's home, as the manifest names it
    std::string path;          // absolute path of the backed-up file; "" while unresolved
    uint64_t size = 0;
    int32_t type = 1;  // 0 picture, 1 anything else
};

// The files attached to messages. Read once: kept from the first request that finds any.
class SmsAttachment : public Kind {
public:
    SmsAttachment() = default;
    ~SmsAttachment() override = default;
    SmsAttachment(const SmsAttachment&) = delete;
    SmsAttachment& operator=(const SmsAttachment&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override { assets_.clear(); }

private:
    void AddAttachmentList(const std::string& path);
    bool AttachmentCallback(const SqliteRow& row, size_t homePrefixLength);
    void ResolveFiles(const BackupDevice* device, bool dropUnresolved);
    plist_t ConvertToPlist() const;

    std::vector<std::unique_ptr<AttachmentAsset>> assets_;  // in row order
};

#endif
