#include "thread/job_group.h"

namespace {
std::atomic<int> gRefusedStarts{0};
}  // namespace

JobGroup::~JobGroup() { CancelAndWait(); }

void JobGroup::RefuseStartsForTest(int count) { gRefusedStarts = count; }

bool JobGroup::Start(TaskFunction run, void* argument) {
    if (gRefusedStarts.load() > 0) {
        --gRefusedStarts;
        return false;
    }
    auto* thread = new TaskThread(argument, run, [this] { JobEnds(); });
    JobBegins();
    return thread->Execute();
}

void JobGroup::CancelAndWait() {
    cancel_ = true;
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
    cancel_ = false;
}

int JobGroup::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void JobGroup::JobBegins() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
}

void JobGroup::JobEnds() {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    ended_.notify_all();
}
