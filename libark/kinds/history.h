#ifndef LIBARK_KINDS_HISTORY_H
#define LIBARK_KINDS_HISTORY_H

#include <string>

#include "kind.h"

struct BackupDevice;

// Safari history (History.plist of older devices, History.db of newer ones and of each Safari
// profile of iOS 17), bookmarks (Bookmarks.db) and open tabs in one list. Reads its files at
// every call; keeps nothing.
class History : public Kind {
public:
    // An array of history and bookmark dictionaries, never null.
    plist_t FindContent(void* device, int selector) override;

private:
    static void AddHistoryList(const std::string& path, plist_t array);
    // Entries of a profile's history carry its name (or folder) under "profile".
    static void AddHistoryDb(const std::string& path, const std::string& profile, plist_t array);
    static void AddProfileHistoryDbs(const BackupDevice* device, plist_t array);
    static void AddBookmarkList(const std::string& path, plist_t array);
};

#endif
