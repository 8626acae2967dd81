#ifndef LIBARK_KINDS_HISTORY_H
#define LIBARK_KINDS_HISTORY_H

#include <string>

#include "kind.h"

// Safari history (History.plist of older devices, History.db of newer ones) and bookmarks
// (Bookmarks.db) in one list. Reads its files at every call; keeps nothing.
class History : public Kind {
public:
    // An array of history and bookmark dictionaries, never null.
    plist_t FindContent(void* device, int selector) override;

private:
    static void AddHistoryList(const std::string& path, plist_t array);
    static void AddHistoryDb(const std::string& path, plist_t array);
    static void AddBookmarkList(const std::string& path, plist_t array);
};

#endif
