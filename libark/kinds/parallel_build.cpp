#include "parallel_build.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "read_context.h"
#include "worker_pool.h"

namespace {

// As many as the machine has cores, from 2 to 8: building trees is mostly the first touch of
// fresh memory, which every core pays for side by side; past 8 the gain is small beside the
// threads the program's other jobs run.
size_t DefaultWorkers() {
    constexpr size_t kFewest = 2;
    constexpr size_t kMost = 8;
    const size_t cores = std::thread::hardware_concurrency();
    return cores == 0 ? 4 : std::clamp(cores, kFewest, kMost);
}

std::atomic<size_t> gWorkers{DefaultWorkers()};

// More chunks than workers, so that a worker held up by a slow chunk leaves the rest to others.
constexpr size_t kChunksPerWorker = 4;

void RunChunks(size_t count, size_t minChunk, const std::atomic<bool>* cancel,
               const std::function<void(size_t, size_t)>& work) {
    if (count == 0) return;
    const size_t workers = std::max<size_t>(1, gWorkers.load());
    const size_t wanted = std::min(workers * kChunksPerWorker,
                                   std::max<size_t>(1, count / std::max<size_t>(1, minChunk)));
    const size_t chunkSize = (count + wanted - 1) / wanted;
    const size_t chunks = (count + chunkSize - 1) / chunkSize;
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (;;) {
            if (cancel != nullptr && cancel->load()) return;
            const size_t chunk = next.fetch_add(1);
            if (chunk >= chunks) return;
            const size_t begin = chunk * chunkSize;
            work(begin, std::min(count, begin + chunkSize));
        }
    };
    // Without another thread the chunks still all run, on this one.
    HelpedJob(std::min(workers, chunks) - 1, run).Finish();
}

}  // namespace

void SetParallelBuildWorkers(size_t workers) { gWorkers = std::max<size_t>(1, workers); }

size_t ParallelBuildWorkers() { return gWorkers.load(); }

void ForEachChunk(size_t count, size_t minChunk,
                  const std::function<void(size_t begin, size_t end)>& work) {
    const ReadContext* context = ReadContext::Current();
    RunChunks(count, minChunk, context != nullptr ? context->CancelFlag() : nullptr, work);
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& work) {
    ReadContext* read = ReadContext::Current();
    const size_t inflateLeft = read != nullptr ? read->InflateBudgetLeft() : 0;
    std::string problem;
    size_t inflateSpent = 0;
    std::atomic<bool> taken{false};
    const std::function<void()> side = [&] {
        if (taken.exchange(true)) return;
        if (read == nullptr) return beside();
        ReadContext context(*read, inflateLeft, ReadContext::Beside{});
        beside();
        problem = context.Problem();
        inflateSpent = inflateLeft - context.InflateBudgetLeft();
    };
    // When no thread took it while work ran, it runs here after work.
    HelpedJob job(1, side);
    work();
    job.Finish();
    if (read != nullptr) read->AddBeside(problem, inflateSpent);
}

void ForEachWholeChunk(size_t count, size_t minChunk,
                       const std::function<void(size_t begin, size_t end)>& work) {
    RunChunks(count, minChunk, nullptr, work);
}

// Building a tree is not cancelled: a caller gets all of it or, from its reading, nothing.
void AppendInParallel(plist_t array, size_t count, size_t minChunk,
                      const std::function<plist_t(size_t index)>& make) {
    std::vector<plist_t> nodes(count, nullptr);
    ForEachWholeChunk(count, minChunk, [&nodes, &make](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) nodes[i] = make(i);
    });
    for (plist_t node : nodes) {
        if (node != nullptr) plist_array_append_item(array, node);
    }
}
