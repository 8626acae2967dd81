#ifndef LIBARK_KINDS_WORKER_POOL_H
#define LIBARK_KINDS_WORKER_POOL_H

#include <cstddef>
#include <functional>
#include <memory>

// Threads kept while there is work, which help callers through work they share. Starting and
// joining a thread costs about 0.2 ms here, and a read of a backup shares out work dozens of
// times, most of it small. A thread idle for 50 ms ends, so none lingers once a read is done.
//
// A job is offered to up to `helpers` idle threads when the HelpedJob is made; Finish() runs it
// on the calling thread as well and returns once every thread that took it has left it. The job
// must take work until none is left, so that any one run finishes it: a helper busy elsewhere, or
// a thread the system will not give, costs only time. Jobs may offer jobs of their own.
class HelpedJob {
public:
    HelpedJob(size_t helpers, const std::function<void()>& job);
    HelpedJob(const HelpedJob&) = delete;
    HelpedJob& operator=(const HelpedJob&) = delete;
    ~HelpedJob();

    void Finish();

    struct Shared;

private:
    void Withdraw();

    std::unique_ptr<Shared> shared_;
    bool finished_ = false;
};

#endif
