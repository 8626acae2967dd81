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
    // Folder of the newer store that listed the memo; its audio lies there under the name.
    std::string storeFolder;
    uint64_t size = 0;
    bool deleted = false;  // in "Recently Deleted"
    std::string folder;    // the folder the user filed it in; "" for none
};

// Voice memos whose audio file lies, non-empty, in the backup: from the older Recordings.db and
// from CloudRecordings.db (iOS 12 on, in the voice-memo app group from iOS 17); a memo both list
// is shown once.
class Recording : public Kind {
public:
    Recording() = default;
    ~Recording() override = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override { memos_.clear(); }

    void AddRecordingList(const std::string& path);
    // The newer store (CloudRecordings.db) at path, which lies in storeFolder of the backup.
    void AddCloudRecordingList(const std::string& path, const std::string& storeFolder);
    plist_t ConvertToPlist() const;

private:
    bool RecordingCallback(const SqliteRow& row, const std::string& storeFolder);
    void ResolveFiles(const BackupDevice* device);

    std::vector<std::unique_ptr<VoiceMemos>> memos_;
};

#endif
