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
    const auto type = static_cast<iDeviceContentType>(kind);
    plist_t tree = GetContentList(request.device, type);
    KindRecordsPtr records = KindOf(kind).MakeRecords(tree, request.cancel);
    plist_free(tree);
    if (Cancelled(request)) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kind);
    event->SetPayload(LoadedKind{request.device, request.generation, records});
    event->SetString(ContentProblem(request.device, type));
    PostThreadResult(request.handler, event);
}

}  // namespace

void DomainArk::LoadKindData(void* argument) {
    std::unique_ptr<LoadRequest> request(static_cast<LoadRequest*>(argument));
    VoCheckAlive(request->device);
    if (service != nullptr && request->analyze) {
        reinterpret_cast<ArkAnalyzeBackupFn>(service[kArkSlotAnalyzeBackup])(
            request->device->backup);
    }
    for (const TreeCtrlIcon_Kind kind : request->kinds) {
        if (Cancelled(*request)) return;
        LoadOneKind(*request, kind);
    }
}
