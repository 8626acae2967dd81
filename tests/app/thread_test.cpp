#include <gtest/gtest.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "process_threads.h"
#include "thread/cjx_subject.h"
#include "thread/dh_thread_event.h"
#include "thread/job_group.h"
#include "thread/release_queue.h"
#include "thread/side_by_side.h"
#include "thread/task_thread.h"

using testsupport::ThreadsOfThisProcess;

namespace {

struct Job {
    std::string trace;  // written by the callbacks in the order they run
    wxThreadIdType setupThread = 0;
    wxSemaphore done;
};

void SetUpJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    job->trace += "setup;";
    job->setupThread = wxThread::GetCurrentId();
}
void RunJob(void* argument) { static_cast<Job*>(argument)->trace += "run;"; }
void TearDownJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    job->trace += "teardown;";
    job->done.Post();
}

// A detached worker is still inside the toolkit's thread code after its teardown has signalled;
// a test waits until the thread itself is gone, so that nothing it uses is torn down under it.
bool WaitForThreadCount(size_t count) {
    for (int i = 0; i < 10000 && ThreadsOfThisProcess() > count; ++i) wxMilliSleep(1);
    return ThreadsOfThisProcess() <= count;
}

TEST(TaskThreadTest, SetupInConstructorThenRunThenTeardownOnce) {
    const size_t threads = ThreadsOfThisProcess();
    Job job;
    auto* thread = new TaskThread(&job, RunJob, SetUpJob, TearDownJob);
    EXPECT_EQ("setup;", job.trace);
    EXPECT_EQ(wxThread::GetCurrentId(), job.setupThread);
    thread->Execute();
    ASSERT_EQ(wxSEMA_NO_ERROR, job.done.WaitTimeout(10000));
    EXPECT_EQ("setup;run;teardown;", job.trace);
    EXPECT_TRUE(WaitForThreadCount(threads));
}

TEST(TaskThreadTest, NullRunStillEnds) {
    const size_t threads = ThreadsOfThisProcess();
    Job job;
    (new TaskThread(&job, nullptr, nullptr, TearDownJob))->Execute();
    ASSERT_EQ(wxSEMA_NO_ERROR, job.done.WaitTimeout(10000));
    EXPECT_EQ("teardown;", job.trace);
    EXPECT_TRUE(WaitForThreadCount(threads));
}

class Recorder : public CjxObserver {
public:
    explicit Recorder(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
    void AcceptMessage(CjxSubject* subject, void* message) override {
        log_->push_back(name_ + ":" + static_cast<const char*>(message));
        subject_ = subject;
    }
    CjxSubject* subject_ = nullptr;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST(SubjectTest, NotifiesInOrderOncePerEntry) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    CjxSubject subject;
    char message[] = "m";
    subject.Notify(message);
    EXPECT_TRUE(log.empty());
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    subject.Notify(message);
    EXPECT_EQ((std::vector<std::string>{"a:m", "b:m", "a:m"}), log);
    EXPECT_EQ(&subject, a.subject_);
    log.clear();
    subject.RemoveObserver(&a);
    subject.RemoveObserver(&a);
    subject.Notify(message);
    EXPECT_EQ((std::vector<std::string>{"b:m"}), log);
}

TEST(ThreadEventTest, DefaultsAndClonesShareTheData) {
    DhThreadEvent plain;
    EXPECT_EQ(wxEVT_THREAD, plain.GetEventType());
    EXPECT_EQ(wxID_ANY, plain.GetId());
    EXPECT_EQ(nullptr, plain.m_data);
    EXPECT_EQ(wxString("DhThreadEvent"), plain.GetClassInfo()->GetClassName());
    EXPECT_TRUE(plain.IsKindOf(wxCLASSINFO(wxThreadEvent)));

    int payload = 0;
    DhThreadEvent event(wxEVT_THREAD, kThreadEventThumbnailBatch);
    event.m_data = &payload;
    event.SetString("0:49");
    event.SetInt(3);
    wxEvent* clone = event.Clone();
    auto* copy = dynamic_cast<DhThreadEvent*>(clone);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(&payload, copy->m_data);
    EXPECT_EQ("0:49", copy->GetString());
    EXPECT_EQ(3, copy->GetInt());
    EXPECT_EQ(12, copy->GetId());
    delete clone;
}

// Queued results reach the handler in order; with no handler the event is dropped.
TEST(ThreadEventTest, ResultsAreQueuedOnTheHandler) {
    wxEvtHandler handler;
    std::vector<int> received;
    handler.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) { received.push_back(event.GetId()); });
    for (int id : {2, 0, 14}) PostThreadResult(&handler, new DhThreadEvent(wxEVT_THREAD, id));
    PostThreadResult(nullptr, new DhThreadEvent(wxEVT_THREAD, 5));
    for (int i = 0; i < 4; ++i) handler.ProcessPendingEvents();
    EXPECT_EQ((std::vector<int>{2, 0, 14}), received);
}

// A job that works until it is asked to stop, as a long load or export does.
struct EndlessJob {
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
};

void RunUntilCancelled(void* argument) {
    auto* job = static_cast<EndlessJob*>(argument);
    job->started = true;
    while (!job->cancel->load()) wxMilliSleep(1);
    job->stopped = true;
}

TEST(JobGroupTest, CancelAndWaitStopsEveryJobAndAllowsNewOnes) {
    const size_t threads = ThreadsOfThisProcess();
    JobGroup group;
    EndlessJob jobs[3];
    for (EndlessJob& job : jobs) {
        job.cancel = group.CancelFlag();
        ASSERT_TRUE(group.Start(RunUntilCancelled, &job));
    }
    for (EndlessJob& job : jobs) {
        for (int i = 0; i < 10000 && !job.started; ++i) wxMilliSleep(1);
        ASSERT_TRUE(job.started);
    }
    EXPECT_EQ(3, group.Running());
    group.CancelAndWait();
    EXPECT_EQ(0, group.Running());
    for (const EndlessJob& job : jobs) EXPECT_TRUE(job.stopped) << "waited for, not left behind";
    EXPECT_FALSE(group.CancelFlag()->load()) << "the request ends with the wait";

    EndlessJob next;
    next.cancel = group.CancelFlag();
    ASSERT_TRUE(group.Start(RunUntilCancelled, &next));
    for (int i = 0; i < 10000 && !next.started; ++i) wxMilliSleep(1);
    EXPECT_FALSE(next.stopped) << "a new job is not cancelled by the earlier request";
    group.CancelAndWait();
    EXPECT_TRUE(next.stopped);
    EXPECT_TRUE(WaitForThreadCount(threads));
}

TEST(JobGroupTest, ARefusedStartRunsNothingAndLeavesNothingRunning) {
    JobGroup group;
    Job job;
    JobGroup::RefuseStartsForTest(1);
    EXPECT_FALSE(group.Start(RunJob, &job));
    EXPECT_EQ(0, group.Running());
    EXPECT_EQ("", job.trace);
    group.CancelAndWait();  // nothing to wait for: returns at once
}

// Every index is visited once however the runs interleave; a cancel leaves a visited prefix.
TEST(SideBySideTest, VisitsEachIndexOnceAndACancelLeavesAPrefix) {
    struct Case {
        size_t count;
        size_t cancelAt;  // the visit that sets the cancel flag; count for none
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{255, 255}, Case{2000, 2000},
                          Case{2000, 0}, Case{2000, 700}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " cancelled at " << c.cancelAt);
        std::vector<std::atomic<int>> visits(c.count);
        std::atomic<bool> cancel{false};
        const size_t done = ForEachIndexSideBySide(c.count, 3, &cancel, [&](size_t index) {
            ++visits[index];
            if (index == c.cancelAt) cancel = true;
        });
        if (c.cancelAt >= c.count) {
            EXPECT_EQ(done, c.count);
        }
        EXPECT_LE(done, c.count);
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_LE(visits[i].load(), 1) << i;
            if (i < done) {
                EXPECT_EQ(visits[i].load(), 1) << i;
            }
        }
    }
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(0u, ForEachIndexSideBySide(600, 3, &stopped, [](size_t) { FAIL(); }));
}

// The hander goes on while a release runs; releases run in order, off the handing thread, and
// the queue's end waits for every one of them.
TEST(ReleaseQueueTest, ReleasesRunInOrderElsewhereAndAllBeforeTheEnd) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> slowStarted{false};
    std::atomic<bool> slowMayEnd{false};
    const std::thread::id hander = std::this_thread::get_id();
    {
        ReleaseQueue queue;
        queue.Hand([&] {
            EXPECT_NE(std::this_thread::get_id(), hander);
            slowStarted = true;
            // Bounded, so that a queue that runs releases on the handing thread fails, not hangs.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!slowMayEnd && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(0);
        });
        for (int i = 1; i <= 50; ++i) {
            queue.Hand([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            });
        }
        while (!slowStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_TRUE(order.empty());
        }
        slowMayEnd = true;
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
