#include "worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "parallel_build.h"
#include "process_threads.h"

using testsupport::ThreadsOfThisProcess;

namespace {

// Counts the visits of every index and the threads that made them.
struct Visits {
    explicit Visits(size_t count) : each(count) {}
    void Visit(size_t index) {
        ++each[index];
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    std::vector<std::atomic<int>> each;
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

// Several callers at once, each chunk sharing out work of its own: every index is visited once,
// nobody waits for a thread that waits for them, and the pool's threads do take part.
TEST(WorkerPoolTest, ConcurrentAndNestedChunksRunOnceEach) {
    constexpr size_t kCallers = 4;
    constexpr size_t kOuter = 64;
    constexpr size_t kInner = 40;
    Visits visits(kCallers * kOuter * kInner);
    std::vector<std::thread> callers;
    for (size_t caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&visits, caller] {
            ForEachWholeChunk(kOuter, 1, [&visits, caller](size_t begin, size_t end) {
                for (size_t outer = begin; outer < end; ++outer) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    ForEachWholeChunk(kInner, 1, [&](size_t from, size_t to) {
                        for (size_t inner = from; inner < to; ++inner) {
                            visits.Visit((caller * kOuter + outer) * kInner + inner);
                        }
                    });
                }
            });
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (size_t i = 0; i < visits.each.size(); ++i) ASSERT_EQ(visits.each[i].load(), 1) << i;
    EXPECT_GT(visits.threads.size(), kCallers);
}

// A job that throws on the caller waits for the helpers that took it before the exception
// leaves; a job with nothing left ends at once.
TEST(WorkerPoolTest, AJobThatThrowsWaitsForItsHelpers) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> helping{0};
    const std::function<void()> job = [&] {
        if (std::this_thread::get_id() == caller) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            throw std::runtime_error("stop");
        }
        ++helping;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --helping;
    };
    bool threw = false;
    try {
        HelpedJob(3, job).Finish();
    } catch (const std::runtime_error&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(helping.load(), 0);
    HelpedJob(2, [] {}).Finish();
}

// The pool's threads serve a burst of share-outs and end once idle, so that no thread of the
// library lingers in a program that is done reading.
TEST(WorkerPoolTest, IdleThreadsEnd) {
    const size_t before = ThreadsOfThisProcess();
    Visits visits(64);
    ForEachWholeChunk(64, 1, [&visits](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            visits.Visit(i);
        }
    });
    EXPECT_GT(visits.threads.size(), 1u);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadsOfThisProcess() > before && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LE(ThreadsOfThisProcess(), before);
}

// A child of fork() has none of its parent's threads; its pool is its own and works.
TEST(WorkerPoolTest, AForkedChildSharesOutWorkOfItsOwn) {
    ForEachWholeChunk(64, 1, [](size_t, size_t) {});  // the parent's pool has threads now
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Visits visits(256);
        ForEachWholeChunk(256, 1, [&visits](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                visits.Visit(i);
            }
        });
        bool once = true;
        for (const auto& count : visits.each) once = once && count.load() == 1;
        _exit(once && (ParallelBuildWorkers() == 1 || visits.threads.size() > 1) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
