#ifndef QUILLMARK_THREAD_TASK_THREAD_H
#define QUILLMARK_THREAD_TASK_THREAD_H

#include <wx/thread.h>

using TaskFunction = void (*)(void* argument);

// One job on its own detached thread: the object deletes itself once run() has returned. Create
// it with new, call Execute() and forget it; results travel as queued events.
class TaskThread : public wxThread {
public:
    TaskThread();
    // setup(argument) runs here, on the constructing thread.
    TaskThread(void* argument, TaskFunction run, TaskFunction setup, TaskFunction teardown);
    // teardown(argument) runs on the worker, after Entry() has returned.
    ~TaskThread() override;

    void Execute();

protected:
    ExitCode Entry() override;

private:
    void* argument_;
    TaskFunction run_;
    TaskFunction setup_;
    TaskFunction teardown_;
};

#endif
