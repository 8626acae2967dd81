// What a kind hands to its background release is freed on another thread, and waiting (or the
// releaser's end) returns only once it is.
#include "background_release.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Notes the thread that frees it.
struct Freed {
    explicit Freed(std::atomic<std::thread::id>* by) : by_(by) {}
    Freed(Freed&& other) noexcept : by_(other.by_) { other.by_ = nullptr; }
    ~Freed() {
        if (by_ != nullptr) *by_ = std::this_thread::get_id();
    }
    std::atomic<std::thread::id>* by_;
};

TEST(BackgroundReleaseTest, FreesOnAnotherThreadAndWaitsForIt) {
    std::atomic<std::thread::id> first{};
    std::atomic<std::thread::id> second{};
    {
        BackgroundRelease release;
        std::vector<Freed> garbage;
        garbage.emplace_back(&first);
        release.Release(std::move(garbage));
        release.Wait();
        EXPECT_NE(std::thread::id(), first.load());
        EXPECT_NE(std::this_thread::get_id(), first.load());
        std::vector<Freed> more;
        more.emplace_back(&second);
        release.Release(std::move(more));
    }  // the releaser's end waits for the second release
    EXPECT_NE(std::thread::id(), second.load());
    EXPECT_NE(std::this_thread::get_id(), second.load());
}

}  // namespace
