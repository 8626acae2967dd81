#include <string>
#include <vector>

#include "domain/domain_export.h"
#include "domain/domain_export_file.h"
#include "domain/export_report.h"

namespace {

// Copies each selected record's file from the backup into the output folder under the record's
// own name, reduced to a plain file name; in JSON a document listing the copies is written
// beside them. Returns the number of items not copied (all when the listing was not written).
template <typename Record>
int ExportCopies(const ExportObj* obj, wxString Record::*source, wxString Record::*name,
                 const ReportName& listing) {
    if (obj->rows.empty()) return 0;
    std::unique_ptr<JsonDocument> document;
    if (obj->format == ExportFormat::Json) document = std::make_unique<JsonDocument>(*obj);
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
        std::string created;
        if (ExportFile(from.c_str(), to.c_str(), &created) != 0) ++failed;
        if (document != nullptr) document->Add(record, SafeFileName(created));
    }
    if (document != nullptr && !document->Write(ReportPath(*obj, listing))) {
        return static_cast<int>(obj->rows.size());
    }
    return failed;
}

}  // namespace

int DomainExport::ExportVoiceMemos(ExportObj* obj) {
    return ExportCopies<VoiceMemos>(obj, &VoiceMemos::path, &VoiceMemos::name,
                                    {"/Voice Memos.html", "Voice Memos"});
}

int DomainExport::ExportCameraRoll(ExportObj* obj) {
    // The listing's name, had the picture kinds a report.
    static const ReportName kListings[] = {
        {"/Sms Attachments.html", "Sms Attachments"},
        {"/Camera Roll.html", "Camera Roll"},
        {"/Photos.html", "Photos"},
    };
    const ReportName& listing = obj->kind == TreeCtrlIcon_MessageAttachments ? kListings[0]
                                : obj->kind == TreeCtrlIcon_CameraRoll       ? kListings[1]
                                                                             : kListings[2];
    return ExportCopies<Photo>(obj, &Photo::path, &Photo::file_name, listing);
}
