#include <string>
#include <vector>

#include "domain/device.h"
#include "domain/domain_export.h"
#include "domain/domain_export_file.h"
#include "domain/domain_unlock.h"
#include "domain/export_report.h"

namespace {

// Listing cells of a copied item: its running number, its texts, the name of its copy.
std::vector<std::string> ListingCells(const VoiceMemos& memo, int k, const std::string& copy) {
    return {std::to_string(k),       Utf8Cell(memo.name),     Utf8Cell(memo.title),
            Utf8Cell(memo.date),     Utf8Cell(memo.duration), Utf8Cell(memo.size),
            copy,                    Utf8Cell(memo.folder)};
}

std::vector<std::string> ListingCells(const Photo& picture, int k, const std::string& copy) {
    return {std::to_string(k), Utf8Cell(picture.file_name), Utf8Cell(picture.size), copy};
}

// What is written beside the copies: nothing in HTML, a CSV table or a JSON document of them.
template <typename Record>
class CopyListing {
public:
    CopyListing(const ExportObj& obj, std::initializer_list<const char*> labels) : obj_(obj) {
        if (obj.format == ExportFormat::Json) document_ = std::make_unique<JsonDocument>(obj);
        if (obj.format == ExportFormat::Csv) {
            table_ = MakeReportTable(ExportFormat::Csv);
            table_->AddRow(true, TranslatedLabels(obj, labels));
        }
    }
    void Add(const Record& record, int k, const std::string& copy) {
        if (document_ != nullptr) document_->Add(record, copy);
        if (table_ != nullptr) table_->AddRow(false, ListingCells(record, k, copy));
    }
    bool Write(const ReportName& name) const {
        if (document_ != nullptr) return document_->Write(ReportPath(obj_, name));
        return table_ == nullptr || table_->Write(obj_, name);
    }

private:
    const ExportObj& obj_;
    std::unique_ptr<JsonDocument> document_;
    std::unique_ptr<ReportTable> table_;
};

// Copies each selected record's file from the backup into the output folder under the record's
// own name, reduced to a plain file name, and its companion file (a Live Photo's video) when it
// names one; lists the copies in CSV or JSON. Returns the number of items not copied whole (all
// when the listing was not written).
template <typename Record>
int ExportCopies(const ExportObj* obj, wxString Record::*source, wxString Record::*name,
                 const ReportName& listingName, std::initializer_list<const char*> labels,
                 wxString Record::*companionSource = nullptr,
                 wxString Record::*companionName = nullptr) {
    if (obj->rows.empty()) return 0;
    const RecordList<Record>* records = ExportedRecords<Record>(*obj);
    if (records == nullptr) return static_cast<int>(obj->rows.size());
    const RecordList<Record>& list = *records;
    CopyListing<Record> listing(*obj, labels);
    const std::string folder = Utf8Cell(obj->output_dir) + "/";
    int failed = 0;
    int k = 0;
    for (size_t next = 0; next < obj->rows.size(); ++next) {
        // Items not reached by a cancelled export count as not written.
        if (ExportCancelled(*obj)) return failed + static_cast<int>(obj->rows.size() - next);
        const int index = obj->rows[next];
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            ++failed;
            continue;
        }
        const Record& record = *list.at(index);
        BackupDevice* backup = obj->device != nullptr ? obj->device->backup : nullptr;
        const PlainFileUse use(backup, record.*source);
        if (!use.IsReadable()) {
            ++failed;
            continue;
        }
        const std::string from = Utf8Cell(record.*source);
        const std::string to = folder + SafeFileName(Utf8Cell(record.*name));
        std::string created;
        bool copied = ExportFileAs(from.c_str(), to.c_str(), &created, obj->problems) == 0;
        if (companionSource != nullptr && !(record.*companionSource).empty()) {
            const std::string companion = Utf8Cell(record.*companionSource);
            const std::string companionTo = folder + SafeFileName(Utf8Cell(record.*companionName));
            const PlainFileUse companionUse(backup, record.*companionSource);
            copied = companionUse.IsReadable() &&
                     ExportFile(companion.c_str(), companionTo.c_str(), obj->problems) == 0 &&
                     copied;
        }
        if (!copied) ++failed;
        listing.Add(record, ++k, created.empty() ? "" : SafeFileName(created));
    }
    if (!listing.Write(listingName)) return static_cast<int>(obj->rows.size());
    return failed;
}

}  // namespace

int DomainExport::ExportVoiceMemos(ExportObj* obj) {
    return ExportCopies<VoiceMemos>(
        obj, &VoiceMemos::path, &VoiceMemos::name, {"/Voice Memos.html", "Voice Memos"},
        {"ID", "Name", "Title", "Date Time", "Duration", "Size", "File", "Folder"});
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
    return ExportCopies<Photo>(obj, &Photo::path, &Photo::file_name, listing,
                               {"ID", "Name", "Size", "File"}, &Photo::live_video_path,
                               &Photo::live_video_name);
}
