#include "recording.h"

#include <algorithm>
#include <memory>

#include "date_text.h"
#include "kind_support.h"
#include "read_context.h"

namespace {

const char* const kRecordingStatement = "select ZDATE,ZDURATION,ZPATH,ZCUSTOMLABEL from ZRECORDING";

enum Column { kDate, kDuration, kPath, kLabel, kColumnCount };

// Stored paths begin with the home folder "/var/mobile/", which the manifest leaves out.
constexpr size_t kHomePrefixLength = 12;

// The first manifest record whose path contains the name supplies the file, empty or not.
BackedUpFile FirstFileContaining(const BackupDevice* device, const std::string& name) {
    BackedUpFile found;
    ForEachFileContaining(device, name, [&found](const BackedUpFile& file) {
        found = file;
        return false;
    });
    return found;
}

BackedUpFile AudioFileOf(const BackupDevice* device, const VoiceMemos& memo) {
    if (ManifestOf(device) == nullptr) return BackedUpFile();
    if (!UsesManifestDb(device)) return FirstFileContaining(device, memo.name);
    if (memo.relativePath.size() <= kHomePrefixLength) {
        return BackedUpFile();
    }
    return FindFileByPath(device, memo.relativePath.substr(kHomePrefixLength));
}

}  // namespace

plist_t Recording::FindContent(void* device, int) {
    if (memos_.empty()) {
        const auto* backup = static_cast<const BackupDevice*>(device);
        for (const std::string& path : KeyFilePaths(backup, DeviceFile::kRecordings)) {
            AddRecordingList(path);
        }
        ResolveFiles(backup);
    }
    return ConvertToPlist();
}

void Recording::AddRecordingList(const std::string& path) {
    QueryDatabase(path, {kRecordingStatement},
                  [this](const SqliteRow& row) { return RecordingCallback(row); });
}

bool Recording::RecordingCallback(const SqliteRow& row) {
    if (row.ColumnCount() < kColumnCount) return true;
    const std::string stored = ColumnText(row, kPath);
    const size_t slash = stored.rfind('/');
    if (slash == std::string::npos || slash + 1 == stored.size()) return true;
    auto memo = std::make_unique<VoiceMemos>();
    // Core Data keeps both as REAL seconds; the fraction is dropped.
    memo->date = TakeText(Convert2001GMTtoDate(ColumnInt32(row, kDate)));
    const int32_t duration = std::max(ColumnInt32(row, kDuration), 0);
    memo->duration = TakeText(ConvertSecondsToTime(static_cast<uint32_t>(duration)));
    memo->title = ColumnText(row, kLabel);
    memo->relativePath = stored;
    memo->name = stored.substr(slash + 1);
    memos_.push_back(std::move(memo));
    return true;
}

void Recording::ResolveFiles(const BackupDevice* device) {
    std::vector<std::unique_ptr<VoiceMemos>> kept;
    for (auto& memo : memos_) {
        if (ReadCancelled()) break;
        const BackedUpFile file = AudioFileOf(device, *memo);
        if (file.path.empty() || file.size == 0) continue;
        memo->path = file.path;
        memo->size = file.size;
        kept.push_back(std::move(memo));
    }
    memos_.swap(kept);
}

plist_t Recording::ConvertToPlist() const {
    if (memos_.empty()) return nullptr;
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (const auto& memo : memos_) {
        if (!VoCheckAlive(memo.get())) continue;
        dict.String("date", memo->date)
            .String("title", memo->title)
            .String("duration", memo->duration)
            .String("name", memo->name)
            .String("path", memo->path)
            .UInt("size", memo->size)
            .AppendTo(array);
    }
    return array;
}
