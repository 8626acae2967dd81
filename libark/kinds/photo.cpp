#include "photo.h"

plist_t Photo::FindContent(void*, int) { return nullptr; }
