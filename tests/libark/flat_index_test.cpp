#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "flat_string_index.h"
#include "string_arena.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// Enough strings to grow the table several times, some of them equal.
TEST(FlatStringIndexTest, FindsEveryStringAfterGrowingAndKeepsFirstOrLastAsAsked) {
    StringArena arena;
    std::vector<std::string_view> texts;
    FlatStringIndex<ViewAt> first({&texts});
    FlatStringIndex<ViewAt> last({&texts});
    constexpr uint32_t kDistinct = 5000;
    for (uint32_t round = 0; round < 2; ++round) {
        for (uint32_t i = 0; i < kDistinct; ++i) {
            texts.push_back(arena.Keep("Library/file" + std::to_string(i)));
            const uint32_t record = static_cast<uint32_t>(texts.size() - 1);
            const uint32_t expectedBefore = round == 0 ? kNone : i;
            EXPECT_EQ(expectedBefore, first.Insert(record));
            EXPECT_EQ(expectedBefore, last.Assign(record));
        }
    }
    EXPECT_EQ(kDistinct, first.Size());
    EXPECT_EQ(kDistinct, last.Size());
    for (uint32_t i = 0; i < kDistinct; ++i) {
        const std::string text = "Library/file" + std::to_string(i);
        ASSERT_EQ(i, first.Find(text)) << text;
        ASSERT_EQ(kDistinct + i, last.Find(text)) << text;
    }
    EXPECT_EQ(kNone, first.Find("Library/file"));
    EXPECT_EQ(kNone, first.Find(""));
}

TEST(StringArenaTest, KeptStringsStayWhereTheyAreAndEndInNul) {
    StringArena arena;
    const std::string_view small = arena.Keep("abc");
    const std::string large(3 << 20, 'x');  // larger than a block
    const std::string_view big = arena.Keep(large);
    std::vector<std::string_view> many;
    for (int i = 0; i < 100000; ++i) many.push_back(arena.Keep(std::to_string(i)));
    EXPECT_EQ("abc", small);
    EXPECT_EQ('\0', small.data()[small.size()]);
    EXPECT_EQ(large, big);
    EXPECT_EQ("", arena.Keep(""));
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(std::to_string(i), many[i]);
}

}  // namespace
