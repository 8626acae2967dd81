#ifndef QUILLMARK_TESTS_SUPPORT_RECORDINGS_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_RECORDINGS_FIXTURE_H

// The device's voice-memo database (Media/Recordings/Recordings.db), a Core Data store whose
// ZRECORDING table lists the recordings.

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RecordingRow {
    std::optional<double> date;      // seconds since 2001-01-01 UTC
    std::optional<double> duration;  // seconds
    // As stored: "/var/mobile/Media/Recordings/<name>.m4a".
    std::optional<std::string> path;
    std::optional<std::string> label;
};

// Creates the database at path (replacing any file) in one transaction.
void WriteRecordingsDb(const std::string& path, const std::vector<RecordingRow>& rows);

// The CREATE statements, for tests that build odd variants by hand.
const char* RecordingsSchema();

// A row of ZCLOUDRECORDING in the newer store "CloudRecordings.db" (iOS 12 on).
struct CloudRecordingRow {
    std::optional<double> date;      // seconds since 2001-01-01 UTC
    std::optional<double> duration;  // seconds
    // A whole device path in older rows, a bare "20230308 202640-1A2B3C4D.m4a" in newer ones.
    std::optional<std::string> path;
    std::optional<std::string> customLabel;
    std::optional<std::string> encryptedTitle;  // the title, in plain text on the device
    std::optional<double> evictionDate;          // set for memos in "Recently Deleted"
    // The folder the user filed it in: one ZFOLDER row per name, in order of first use.
    std::optional<std::string> folder{};
};

// The store's columns as iOS 17 has them, or as iOS 12 had them (no ZENCRYPTEDTITLE, no
// ZEVICTIONDATE and no ZFOLDER table: folders are written only in the current layout).
enum class CloudRecordingsLayout { kCurrent, kFirst };

void WriteCloudRecordingsDb(const std::string& path, const std::vector<CloudRecordingRow>& rows,
                            CloudRecordingsLayout layout = CloudRecordingsLayout::kCurrent);

}  // namespace testsupport

#endif
