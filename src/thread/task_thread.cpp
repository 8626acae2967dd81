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

TaskThread::~TaskThread() {
    if (teardown_ != nullptr) teardown_(argument_);
}

void TaskThread::Execute() {
    Create();
    Run();
}

wxThread::ExitCode TaskThread::Entry() {
    if (run_ != nullptr) run_(argument_);
    return static_cast<ExitCode>(nullptr);
}
