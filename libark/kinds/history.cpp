#include "history.h"

plist_t History::FindContent(void*, int) { return nullptr; }
