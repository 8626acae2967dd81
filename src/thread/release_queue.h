#ifndef QUILLMARK_THREAD_RELEASE_QUEUE_H
#define QUILLMARK_THREAD_RELEASE_QUEUE_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs the releases it is handed on a thread of its own, in the order handed, so that a thread
// done with a large structure goes on at once instead of freeing it block by block. The thread
// starts with the first release; the destructor waits until every release has run.
class ReleaseQueue {
public:
    ReleaseQueue() = default;
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;
    ~ReleaseQueue();

    // Runs release here when no thread can be had.
    void Hand(std::function<void()> release);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable handed_;
    std::deque<std::function<void()>> waiting_;
    bool closing_ = false;
    std::thread thread_;
};

#endif
