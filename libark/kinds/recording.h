#ifndef LIBARK_KINDS_RECORDING_H
#define LIBARK_KINDS_RECORDING_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kind.h"
#include "sqlite_db.h"

struct BackupDevice;

// One voice memo and its backed-up audio file.
class VoiceMemos : public VoBase {
public:
    std::string date;
    std::string duration;
    std::string title;
    std::string name;
    std::string path;  // empty until resolved
    std::string relativePath;
    uint64_t size = 0;
};

// Voice memos whose audio file lies, non-empty, in the backup.
class Recording : public Kind {
public:
    Recording() = default;
    ~Recording() override = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override { memos_.clear(); }

    void AddRecordingList(const std::string& path);
    plist_t ConvertToPlist() const;

private:
    bool RecordingCallback(const SqliteRow& row);
    void ResolveFiles(const BackupDevice* device);

    std::vector<std::unique_ptr<VoiceMemos>> memos_;
};

#endif
