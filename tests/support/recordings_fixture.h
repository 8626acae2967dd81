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

}  // namespace testsupport

#endif
