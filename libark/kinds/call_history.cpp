#include "call_history.h"

plist_t CallHistory::FindContent(void*, int) { return nullptr; }
