#ifndef LIBARK_KINDS_MESSAGE_REACTION_H
#define LIBARK_KINDS_MESSAGE_REACTION_H

#include <cstdint>
#include <string>

// Reactions (tapbacks) are message rows of their own in the store: associated_message_type
// 2000-2007 adds one to the message named in associated_message_guid, 3000-3007 takes the same
// kind away again.
struct ReactionCode {
    bool isReaction = false;
    bool isRemoval = false;
    const char* kind = "";  // "love", "like", "dislike", "laugh", "emphasize", "question",
                            // "emoji", "sticker"
};

ReactionCode ReactionCodeOf(int64_t associatedType);

// The target's guid: "p:0/GUID" (part 0 of the message) and "bp:GUID" both name GUID.
std::string ReactionTarget(const std::string& associatedGuid);

#endif
