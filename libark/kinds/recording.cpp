#include "recording.h"

plist_t Recording::FindContent(void*, int) { return nullptr; }
