#include "contact.h"

plist_t Contact::FindContent(void*, int) { return nullptr; }
