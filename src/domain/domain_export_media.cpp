#include <string>
#include <vector>

#include "domain/domain_export.h"
#include "domain/domain_export_file.h"
#include "domain/export_report.h"

namespace {

// Copies each selected record's file from the backup into the output folder under the record's
// own name, reduced to a plain file name, and its companion file (a Live Photo's video) when it
// names one. Returns the number of items not copied whole.
template <typename Record>
int ExportCopies(const ExportObj* obj, wxString Record::*source, wxString Record::*name,
                 wxString Record::*companionSource = nullptr,
                 wxString Record::*companionName = nullptr) {
    if (obj->rows.empty()) return 0;
    const RecordList<Record>* records = ExportedRecords<Record>(*obj);
    if (records == nullptr) return static_cast<int>(obj->rows.size());
    const RecordList<Record>& list = *records;
    const std::string folder = Utf8Cell(obj->output_dir) + "/";
    int failed = 0;
    for (size_t next = 0; next < obj->rows.size(); ++next) {
        // Items not reached by a cancelled export count as not written.
        if (ExportCancelled(*obj)) return failed + static_cast<int>(obj->rows.size() - next);
        const int index = obj->rows[next];
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            ++failed;
            continue;
        }
        const Record& record = *list.at(index);
        const std::string from = Utf8Cell(record.*source);
        const std::string to = folder + SafeFileName(Utf8Cell(record.*name));
        bool copied = ExportFile(from.c_str(), to.c_str()) == 0;
        if (companionSource != nullptr && !(record.*companionSource).empty()) {
            const std::string companion = Utf8Cell(record.*companionSource);
            const std::string companionTo = folder + SafeFileName(Utf8Cell(record.*companionName));
            copied = ExportFile(companion.c_str(), companionTo.c_str()) == 0 && copied;
        }
        if (!copied) ++failed;
    }
    return failed;
}

}  // namespace

int DomainExport::ExportVoiceMemos(ExportObj* obj) {
    return ExportCopies<VoiceMemos>(obj, &VoiceMemos::path, &VoiceMemos::name);
}

int DomainExport::ExportCameraRoll(ExportObj* obj) {
    return ExportCopies<Photo>(obj, &Photo::path, &Photo::file_name, &Photo::live_video_path,
                               &Photo::live_video_name);
}
