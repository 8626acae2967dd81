#ifndef LIBARK_COMMON_STRING_ARENA_H
#define LIBARK_COMMON_STRING_ARENA_H

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Keeps many small strings in a few large blocks: one allocation per block instead of one per
// string, and a kept string never moves, so views of it stay valid until the arena goes.
class StringArena {
public:
    StringArena() = default;
    StringArena(const StringArena&) = delete;
    StringArena& operator=(const StringArena&) = delete;

    // A copy of text followed by a NUL (so data() may be handed to C functions).
    std::string_view Keep(std::string_view text);

private:
    static constexpr size_t kBlockSize = size_t{1} << 20;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t left_ = 0;
};

#endif
