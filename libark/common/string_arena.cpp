#include "string_arena.h"

#include <cstring>

std::string_view StringArena::Keep(std::string_view text) {
    const size_t needed = text.size() + 1;
    if (needed > left_) {
        // A string longer than a block gets a block of its own.
        const size_t size = needed > kBlockSize ? needed : kBlockSize;
        blocks_.emplace_back(new char[size]);
        next_ = blocks_.back().get();
        left_ = size;
    }
    char* copy = next_;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    next_ += needed;
    left_ -= needed;
    return std::string_view(copy, text.size());
}
