#ifndef LIBARK_KINDS_BACKGROUND_RELEASE_H
#define LIBARK_KINDS_BACKGROUND_RELEASE_H

#include <system_error>
#include <thread>
#include <utility>

// Frees the records a read has turned into a tree on a thread of its own, so that the read
// returns without waiting for hundreds of thousands of frees. One release runs at a time: a new
// one, Wait and the destructor first wait for the one before, so a kind that reads again never
// holds two generations of records.
class BackgroundRelease {
public:
    BackgroundRelease() = default;
    ~BackgroundRelease() { Wait(); }
    BackgroundRelease(const BackgroundRelease&) = delete;
    BackgroundRelease& operator=(const BackgroundRelease&) = delete;

    // Takes garbage and frees it on the releasing thread; without a thread, here and now.
    template <typename T>
    void Release(T&& garbage) {
        Wait();
        try {
            thread_ = std::thread(
                [held = std::move(garbage)]() mutable { const T released = std::move(held); });
        } catch (const std::system_error&) {
        }
    }

    // Returns once everything handed over is freed.
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

#endif
