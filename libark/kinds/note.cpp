#include "note.h"

plist_t Note::FindContent(void*, int) { return nullptr; }
