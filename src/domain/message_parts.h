#ifndef QUILLMARK_DOMAIN_MESSAGE_PARTS_H
#define QUILLMARK_DOMAIN_MESSAGE_PARTS_H

#include <wx/string.h>

#include "domain/kind_records.h"

// What the conversation view and the messages report both say about the parts of a message.

// The English word for a reaction's kind ("Loved", "Liked", ...), to be looked up in the catalog.
const char* ReactionWord(const MessageReaction& reaction);

// The symbol of a reaction's badge: a heart, thumbs, the reaction's own emoji.
wxString ReactionSymbol(const MessageReaction& reaction);

// The bubble text without the object-replacement marks that stand for attachments.
wxString TextWithoutAttachmentMarks(const wxString& text);

#endif
