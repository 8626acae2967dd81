#ifndef QUILLMARK_TESTS_SUPPORT_SMS_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_SMS_FIXTURE_H

// The device's message database (Library/SMS/sms.db) in its two layouts: the current one with
// chat, handle and message tables, and the older one whose message table carries madrid_*
// columns beside madrid_chat and madrid_attachment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup_builder.h"

namespace testsupport {

constexpr char kSmsDbPath[] = "Library/SMS/sms.db";

enum class SmsLayout { kCurrent, kMadrid };

// One message. handle names the other party: handle.id and chat.chat_identifier in the current
// layout, message.madrid_handle and madrid_chat.chat_identifier in the older one. Each distinct
// handle gets one chat, in order of first appearance; a null handle gets none.
struct SmsMessageRow {
    std::optional<std::string> handle;
    std::optional<std::string> text;
    std::optional<std::string> country = std::string("us");
    std::optional<std::string> service = std::string("SMS");
    // Since 2001-01-01 UTC: seconds, or nanoseconds as current devices store it.
    std::optional<int64_t> date;
    bool isFromMe = false;
    // Older layout only; when unset, 36869 for sent and 12289 for received messages.
    std::optional<int64_t> madridFlags;
    // Older layout only: a plain SMS row, with handle as its address and no madrid handle.
    bool plainSms = false;
};

struct SmsAttachmentRow {
    // As stored: "~/Library/SMS/Attachments/..." now, "/var/mobile/Library/SMS/..." before.
    std::optional<std::string> fileName;
    std::optional<std::string> mimeType;
    size_t message = 0;  // index into SmsDbRows::messages
};

struct SmsDbRows {
    SmsLayout layout = SmsLayout::kCurrent;
    std::vector<SmsMessageRow> messages;
    std::vector<SmsAttachmentRow> attachments;
};

// Creates the database at path (replacing any file) in one transaction.
void WriteSmsDb(const std::string& path, const SmsDbRows& rows);

// Writes the database straight into backup as domain's sms.db and lists it; returns its key.
std::string AddSmsDb(BackupBuilder& backup, const std::string& domain, const SmsDbRows& rows);

// A Manifest.db backup named name under root whose sms.db is built from script, or holds bytes
// as they stand when script is empty, beside one picture, Library/a.jpg. Returns its folder.
std::string DamagedSmsBackup(const std::string& root, const std::string& name,
                             const std::string& script, const std::string& bytes);

// The CREATE statements of a layout, for tests that build odd variants by hand.
const char* SmsSchema(SmsLayout layout);

}  // namespace testsupport

#endif
