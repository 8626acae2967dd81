#include "thread/task_thread.h"

TaskThread::TaskThread()
    : wxThread(wxTHREAD_DETACHED),
      argument_(nullptr),
      run_(nullptr),
      setup_(nullptr),
      teardown_(nullptr) {}

TaskThread::TaskThread(void* argument, TaskFunction run, TaskFunction setup, TaskFunction teardown)
    : wxThread(wxTHREAD_DETACHED),
      argument_(argument),
      run_(run),
      setup_(setup),
      teardown_(teardown) {
    if (setup_ != nullptr) setup_(argument_);
}

TaskThread::TaskThread(void* argument, TaskFunction run, std::function<void()> ended)
    : wxThread(wxTHREAD_DETACHED),
      argument_(argument),
      run_(run),
      setup_(nullptr),
      teardown_(nullptr),
      ended_(std::move(ended)) {}

TaskThread::~TaskThread() {
    if (teardown_ != nullptr) teardown_(argument_);
    if (ended_) ended_();
}

bool TaskThread::Execute() {
    // A detached thread that never ran is not deleted by the toolkit.
    if (Create() != wxTHREAD_NO_ERROR || Run() != wxTHREAD_NO_ERROR) {
        delete this;
        return false;
    }
    return true;
}

wxThread::ExitCode TaskThread::Entry() {
    if (run_ != nullptr) run_(argument_);
    return static_cast<ExitCode>(nullptr);
}
