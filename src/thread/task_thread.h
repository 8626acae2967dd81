#ifndef QUILLMARK_THREAD_TASK_THREAD_H
#define QUILLMARK_THREAD_TASK_THREAD_H

#include <wx/thread.h>

#include <functional>

using TaskFunction = void (*)(void* argument);

// One job on its own detached thread: the object deletes itself once run() has returned. Create
// it with new, call Execute() and forget it; results travel as queued events.
class TaskThread : public wxThread {
public:
    TaskThread();
    // setup(argument) runs here, on the constructing thread.
    TaskThread(void* argument, TaskFunction run, TaskFunction setup, TaskFunction teardown);
    // ended() runs where teardown would: on the worker once run has returned, or in Execute()
    // when the thread could not start.
    TaskThread(void* argument, TaskFunction run, std::function<void()> ended);
    // teardown(argument) runs on the worker, after Entry() has returned.
    ~TaskThread() override;

    // False when the thread could not be started; the object is then deleted at once (teardown
    // included) and run never runs.
    bool Execute();

protected:
    ExitCode Entry() override;

private:
    void* argument_;
    TaskFunction run_;
    TaskFunction setup_;
    TaskFunction teardown_;
    std::function<void()> ended_;
};

#endif
