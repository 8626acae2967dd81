#include "message_reaction.h"

namespace {

constexpr int64_t kFirstReaction = 2000;
constexpr int64_t kFirstRemoval = 3000;
const char* const kKinds[] = {"love",      "like",     "dislike", "laugh",
                              "emphasize", "question", "emoji",   "sticker"};
constexpr int64_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

}  // namespace

ReactionCode ReactionCodeOf(int64_t associatedType) {
    ReactionCode code;
    int64_t offset = -1;
    if (associatedType >= kFirstReaction && associatedType < kFirstReaction + kKindCount) {
        offset = associatedType - kFirstReaction;
    } else if (associatedType >= kFirstRemoval && associatedType < kFirstRemoval + kKindCount) {
        offset = associatedType - kFirstRemoval;
        code.isRemoval = true;
    }
    if (offset < 0) return code;
    code.isReaction = true;
    code.kind = kKinds[offset];
    return code;
}

std::string ReactionTarget(const std::string& associatedGuid) {
    const size_t slash = associatedGuid.find('/');
    if (associatedGuid.compare(0, 2, "p:") == 0 && slash != std::string::npos) {
        return associatedGuid.substr(slash + 1);
    }
    if (associatedGuid.compare(0, 3, "bp:") == 0) return associatedGuid.substr(3);
    return associatedGuid;
}
