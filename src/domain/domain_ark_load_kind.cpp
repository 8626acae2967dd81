#include <wx/event.h>

#include <memory>

#include "domain/domain_ark.h"
#include "domain/kind_table.h"
#include "thread/dh_thread_event.h"

namespace {

bool Cancelled(const LoadRequest& request) {
    return request.cancel != nullptr && request.cancel->load();
}

plist_t GetContentList(Device* device, iDeviceContentType type) {
    if (DomainArk::service == nullptr) return nullptr;
    auto get = reinterpret_cast<ArkGetContentListFn>(DomainArk::service[kArkSlotGetContentList]);
    return get(device->backup, type);
}

wxString ContentProblem(Device* device, iDeviceContentType type) {
    char* problem = DomainArk::contentProblem(device->backup, type);
    const wxString text = problem != nullptr ? wxString::FromUTF8(problem) : wxString();
    free(problem);
    return text;
}

// Asks libArk, makes the kind's records and hands them over. The records go out even when
// empty (the window counts one event per kind); a kind cut short by a cancel request is not
// handed over, so that it reads as not loaded.
void LoadOneKind(const LoadRequest& request, TreeCtrlIcon_Kind kind) {
    wxString problem;
    KindRecordsPtr records = DomainArk::ReadKind(request.device, kind, request.cancel, &problem);
    if (Cancelled(request)) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kind);
    event->SetPayload(LoadedKind{request.device, request.generation, records});
    event->SetString(problem);
    PostThreadResult(request.handler, event);
}

}  // namespace

bool DomainArk::Analyze(Device* device) {
    if (service == nullptr) return false;
    return reinterpret_cast<ArkAnalyzeBackupFn>(service[kArkSlotAnalyzeBackup])(device->backup) !=
           0;
}

KindRecordsPtr DomainArk::ReadKind(Device* device, TreeCtrlIcon_Kind kind,
                                   const std::atomic<bool>* cancel, wxString* problem) {
    const auto type = static_cast<iDeviceContentType>(kind);
    plist_t tree = GetContentList(device, type);
    KindRecordsPtr records = KindOf(kind).MakeRecords(tree, cancel);
    plist_free(tree);
    *problem = ContentProblem(device, type);
    return records;
}

void DomainArk::LoadKindData(void* argument) {
    std::unique_ptr<LoadRequest> request(static_cast<LoadRequest*>(argument));
    VoCheckAlive(request->device);
    if (request->analyze) Analyze(request->device);
    for (const TreeCtrlIcon_Kind kind : request->kinds) {
        if (Cancelled(*request)) return;
        LoadOneKind(*request, kind);
    }
}
