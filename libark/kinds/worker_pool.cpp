#include "worker_pool.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

struct HelpedJob::Shared {
    const std::function<void()> job;  // a copy: the caller may hand over a temporary
    size_t active = 0;  // helpers inside the job; guarded by the pool's mutex
};

namespace {

// Never more threads than this, however many helpers are asked for.
constexpr size_t kMostThreads = 64;

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        offered_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void Offer(HelpedJob::Shared* shared, size_t helpers) {
        std::lock_guard<std::mutex> lock(mutex_);
        helpers = std::min(helpers, kMostThreads);
        if (threads_.size() < helpers) AddThreads(helpers);
        const size_t offers = std::min(helpers, threads_.size());
        offers_.insert(offers_.end(), offers, shared);
        // One offer wakes one thread, not every idle one.
        if (offers == 1) {
            offered_.notify_one();
        } else if (offers > 1) {
            offered_.notify_all();
        }
    }

    // Withdraws the job's offers no thread took, and waits for the threads that took one.
    void Withdraw(HelpedJob::Shared* shared) {
        std::unique_lock<std::mutex> lock(mutex_);
        offers_.erase(std::remove(offers_.begin(), offers_.end(), shared), offers_.end());
        left_.wait(lock, [shared] { return shared->active == 0; });
    }

private:
    // The threads start with every signal blocked: the program's signals go to its own threads.
    void AddThreads(size_t count) {
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        while (threads_.size() < count) {
            try {
                threads_.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void Help() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            offered_.wait(lock, [this] { return stopping_ || !offers_.empty(); });
            if (offers_.empty()) return;
            HelpedJob::Shared* shared = offers_.front();
            offers_.pop_front();
            ++shared->active;
            lock.unlock();
            shared->job();
            lock.lock();
            if (--shared->active == 0) left_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable offered_;
    std::condition_variable left_;
    std::deque<HelpedJob::Shared*> offers_;  // one entry per thread a job may still have
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

std::atomic<Pool*> gPool{nullptr};

// A child of fork() has none of its parent's threads: it leaves the parent's pool untouched (its
// lock may be held by a thread that is gone) and starts one of its own when it needs one.
void ForgetPoolInChild() { gPool.store(nullptr); }

// Stops the pool's threads when the library is unloaded or the process ends.
struct PoolEnd {
    ~PoolEnd() { delete gPool.exchange(nullptr); }
} gPoolEnd;

Pool* ThePool() {
    Pool* pool = gPool.load();
    if (pool != nullptr) return pool;
    static const int registered = pthread_atfork(nullptr, nullptr, ForgetPoolInChild);
    (void)registered;
    auto* fresh = new Pool;
    if (gPool.compare_exchange_strong(pool, fresh)) return fresh;
    delete fresh;
    return pool;
}

}  // namespace

HelpedJob::HelpedJob(size_t helpers, const std::function<void()>& job)
    : shared_(new Shared{job}) {
    if (helpers > 0) ThePool()->Offer(shared_, helpers);
}

// Without Finish (the caller is unwinding), the job is not run here; the threads that took it
// still end their runs before the job goes.
HelpedJob::~HelpedJob() {
    if (!finished_) Withdraw();
    delete shared_;
}

void HelpedJob::Finish() {
    if (finished_) return;
    finished_ = true;
    try {
        shared_->job();
    } catch (...) {
        Withdraw();
        throw;
    }
    Withdraw();
}

void HelpedJob::Withdraw() {
    if (Pool* pool = gPool.load()) pool->Withdraw(shared_);
}
