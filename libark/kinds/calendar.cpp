#include "calendar.h"

plist_t Calendar::FindContent(void*, int) { return nullptr; }
