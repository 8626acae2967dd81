#ifndef QUILLMARK_THREAD_JOB_GROUP_H
#define QUILLMARK_THREAD_JOB_GROUP_H

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "thread/task_thread.h"

// The jobs one window started and the flag that asks them to stop. Start and CancelAndWait
// belong to the window thread; jobs read the flag from theirs.
class JobGroup {
public:
    JobGroup() = default;
    JobGroup(const JobGroup&) = delete;
    JobGroup& operator=(const JobGroup&) = delete;
    // Cancels and waits: a job never outlives what it reports to.
    ~JobGroup();

    // Runs run(argument) on a new TaskThread. False when no thread could be started: run never
    // runs and argument stays the caller's.
    bool Start(TaskFunction run, void* argument);
    // What jobs check before each record or item.
    const std::atomic<bool>* CancelFlag() const { return &cancel_; }
    bool IsCancelling() const { return cancel_.load(); }
    // Asks the running jobs to stop and waits until they have all ended, then clears the request
    // so that new jobs may start.
    void CancelAndWait();
    int Running() const;

    // Test hook: the next count starts fail as if the system had no thread to give.
    static void RefuseStartsForTest(int count);

private:
    void JobBegins();
    void JobEnds();

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
    std::atomic<bool> cancel_{false};
};

#endif
