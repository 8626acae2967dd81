#ifndef LIBARK_COMMON_NOTE_PLACEHOLDER_H
#define LIBARK_COMMON_NOTE_PLACEHOLDER_H

#include <map>
#include <string>
#include <vector>

#include "note_body.h"

// A word for an attachment's type identifier ("table", "PDF", "picture"); the identifier
// itself when it is not one of the common ones, "" when empty.
std::string AttachmentKindName(const std::string& typeUti);

// The text with each U+FFFC replaced by what stands there: the store's own text of an inline
// attachment (a hashtag, a mention) from inlineTexts by identifier, else "[Attachment: kind]"
// ("[Attachment]" when the type is unknown). Marks beyond the attachment list are treated as
// attachments of unknown type.
std::string ReplaceAttachmentMarks(const std::string& text,
                                   const std::vector<NoteAttachment>& attachments,
                                   const std::map<std::string, std::string>& inlineTexts);

#endif
