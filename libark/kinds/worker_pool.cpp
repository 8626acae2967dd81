#include "worker_pool.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
// How long a thread waits for an offer before it ends: long enough to serve every share-out of
// one read, short enough that no thread idles on after it.
constexpr std::chrono::milliseconds kIdle{50};

class Pool {
public:
    ~Pool() {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        offered_.notify_all();
        while (!threads_.empty()) {
            std::thread thread = std::move(threads_.back());
            threads_.pop_back();
            lock.unlock();
            thread.join();
            lock.lock();
        }
        JoinLeavers();
    }

    void Offer(HelpedJob::Shared* shared, size_t helpers) {
        std::lock_guard<std::mutex> lock(mutex_);
        JoinLeavers();
        // Enough threads that every offer, this one's and those still waiting, finds one idle:
        // a job run beside another does not take a helper from the other's share-out.
        const size_t wanted = std::min(busy_ + offers_.size() + helpers, kMostThreads);
        if (threads_.size() < wanted) AddThreads(wanted);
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
            if (!offered_.wait_for(lock, kIdle, [this] { return stopping_ || !offers_.empty(); })) {
                Leave(std::this_thread::get_id());
                return;
            }
            if (offers_.empty()) return;
            HelpedJob::Shared* shared = offers_.front();
            offers_.pop_front();
            ++shared->active;
            ++busy_;
            lock.unlock();
            shared->job();
            lock.lock();
            --busy_;
            if (--shared->active == 0) left_.notify_all();
        }
    }

    // A thread idle for kIdle ends; its heap then goes back to the threads that start later.
    // Called with the lock held: the thread is joined by the next Offer or by the destructor.
    void Leave(std::thread::id id) {
        const auto found = std::find_if(threads_.begin(), threads_.end(),
                                        [id](const std::thread& t) { return t.get_id() == id; });
        if (found == threads_.end()) return;
        leavers_.push_back(std::move(*found));
        threads_.erase(found);
    }

    // With the lock held. A leaver needs the lock no more, so joining it waits only for its end.
    void JoinLeavers() {
        for (std::thread& thread : leavers_) thread.join();
        leavers_.clear();
    }

    std::mutex mutex_;
    std::condition_variable offered_;
    std::condition_variable left_;
    std::deque<HelpedJob::Shared*> offers_;  // one entry per thread a job may still have
    std::vector<std::thread> threads_;
    std::vector<std::thread> leavers_;  // ended for want of work, not yet joined
    size_t busy_ = 0;                   // threads inside a job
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
    if (helpers > 0) ThePool()->Offer(shared_.get(), helpers);
}

// Without Finish (the caller is unwinding), the job is not run here; the threads that took it
// still end their runs before the job goes.
HelpedJob::~HelpedJob() {
    if (!finished_) Withdraw();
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
    if (Pool* pool = gPool.load()) pool->Withdraw(shared_.get());
}
