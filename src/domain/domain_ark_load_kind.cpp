#include <wx/event.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "domain/domain_ark.h"
#include "domain/kind_lanes.h"
#include "domain/kind_table.h"
#include "thread/dh_thread_event.h"
#include "thread/release_queue.h"
#include "thread/side_by_side.h"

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

// One kind's records, made from the tree libArk read; *tree is the caller's to free.
KindRecordsPtr MakeKind(Device* device, TreeCtrlIcon_Kind kind, const std::atomic<bool>* cancel,
                        wxString* problem, plist_t* tree) {
    const auto type = static_cast<iDeviceContentType>(kind);
    *tree = GetContentList(device, type);
    KindRecordsPtr records = KindOf(kind).MakeRecords(*tree, cancel);
    *problem = ContentProblem(device, type);
    return records;
}

// One kind read and made, waiting for its turn to be handed over.
struct ReadResult {
    bool ready = false;
    KindRecordsPtr records;
    wxString problem;
};

// Reads the request's kinds in lanes side by side and hands each kind's records over in the
// request's order, as soon as it and every kind before it are made. The records go out even when
// empty (the window counts one event per kind); after a cancel request nothing more is handed
// over, so that a kind cut short reads as not loaded. libArk's trees are freed on a thread of
// their own: freeing the messages of a large backup takes about as long as making their records,
// and neither the kind's handover nor the next kind of its lane waits for it.
class LaneLoad {
public:
    explicit LaneLoad(const LoadRequest& request)
        : request_(request), lanes_(KindLanes(request.kinds)), results_(request.kinds.size()) {}

    void Run() {
        RunSideBySide(kMostLanes - 1, [this] { ReadLanes(); });
    }

private:
    // A few lanes: one read keeps a core busy, and the thumbnail makers need theirs too.
    static constexpr unsigned kMostLanes = 4;

    void ReadLanes() {
        for (;;) {
            const size_t lane = nextLane_.fetch_add(1);
            if (lane >= lanes_.size()) return;
            for (const size_t position : lanes_[lane]) {
                if (Cancelled(request_)) return;
                ReadResult result;
                plist_t tree = nullptr;
                result.records = MakeKind(request_.device, request_.kinds[position],
                                          request_.cancel, &result.problem, &tree);
                result.ready = true;
                HandOver(position, std::move(result));
                if (tree != nullptr) release_.Hand([tree] { plist_free(tree); });
            }
        }
    }

    void HandOver(size_t position, ReadResult result) {
        std::lock_guard<std::mutex> lock(mutex_);
        results_[position] = std::move(result);
        while (announced_ < results_.size() && results_[announced_].ready) {
            ReadResult& next = results_[announced_];
            if (!Cancelled(request_)) Post(request_.kinds[announced_], next);
            next.records.reset();
            ++announced_;
        }
    }

    void Post(TreeCtrlIcon_Kind kind, const ReadResult& result) const {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kind);
        event->SetPayload(LoadedKind{request_.device, request_.generation, result.records});
        event->SetString(result.problem);
        PostThreadResult(request_.handler, event);
    }

    const LoadRequest& request_;
    const std::vector<std::vector<size_t>> lanes_;
    std::atomic<size_t> nextLane_{0};
    std::mutex mutex_;
    std::vector<ReadResult> results_;
    size_t announced_ = 0;  // kinds 0 .. announced_ - 1 of the request were handed over
    ReleaseQueue release_;  // the trees made so far; every lane has ended before it is destroyed
};

}  // namespace

bool DomainArk::Analyze(Device* device) {
    if (service == nullptr) return false;
    return reinterpret_cast<ArkAnalyzeBackupFn>(service[kArkSlotAnalyzeBackup])(device->backup) !=
           0;
}

KindRecordsPtr DomainArk::ReadKind(Device* device, TreeCtrlIcon_Kind kind,
                                   const std::atomic<bool>* cancel, wxString* problem) {
    plist_t tree = nullptr;
    KindRecordsPtr records = MakeKind(device, kind, cancel, problem, &tree);
    plist_free(tree);
    return records;
}

void DomainArk::LoadKindData(void* argument) {
    std::unique_ptr<LoadRequest> request(static_cast<LoadRequest*>(argument));
    VoCheckAlive(request->device);
    if (request->analyze) Analyze(request->device);
    if (Cancelled(*request)) return;
    LaneLoad(*request).Run();
}
