#ifndef QUILLMARK_TESTS_SUPPORT_SAFARI_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_SAFARI_FIXTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "plist_files.h"

namespace testsupport {

// One item of a History.plist entry: a string or an integer node under a key, in stored order.
struct HistoryPlistItem {
    std::string key;
    std::variant<std::string, uint64_t> value;
};
using HistoryPlistEntry = std::vector<HistoryPlistItem>;

// An entry as the device writes it: the address under the empty key, then title, the visit
// time as a decimal text of seconds since 2001, the visit count and the daily counts ("D").
HistoryPlistEntry WebHistoryEntry(const std::string& url, const std::string& title,
                                  const std::string& lastVisitedDate, uint64_t visitCount);

// "Library/Safari/History.plist": a dictionary with "WebHistoryFileVersion" and the entries
// under "WebHistoryDates".
void WriteHistoryPlist(const std::string& path, const std::vector<HistoryPlistEntry>& entries,
                       PlistEncoding encoding = PlistEncoding::kBinary);

// "Library/Safari/History.db": pages and their visits.
struct HistoryItemRow {
    int64_t id = 0;
    std::optional<std::string> url;
    std::optional<int64_t> visitCount;
};
struct HistoryVisitRow {
    int64_t historyItem = 0;
    std::optional<double> visitTime;  // seconds since 2001
    std::optional<std::string> title;
};

void WriteHistoryDb(const std::string& path, const std::vector<HistoryItemRow>& items,
                    const std::vector<HistoryVisitRow>& visits);

// "Library/Safari/Bookmarks.db": folders have no url.
struct BookmarkRow {
    std::optional<std::string> title;
    std::optional<std::string> url;
    std::optional<double> lastModified;  // seconds since 2001
    int64_t parent = 0;
    bool folder = false;
};

void WriteBookmarksDb(const std::string& path, const std::vector<BookmarkRow>& rows);

}  // namespace testsupport

#endif
