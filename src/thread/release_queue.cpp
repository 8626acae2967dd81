#include "thread/release_queue.h"

#include <system_error>
#include <utility>

ReleaseQueue::~ReleaseQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    handed_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void ReleaseQueue::Hand(std::function<void()> release) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            lock.unlock();
            release();
            return;
        }
    }
    waiting_.push_back(std::move(release));
    lock.unlock();
    handed_.notify_one();
}

void ReleaseQueue::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        std::function<void()> release = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        release();
        lock.lock();
    }
}
