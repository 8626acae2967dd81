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
// Visits are numbered from 1 in the order given.
struct HistoryVisitRow {
    int64_t historyItem = 0;
    std::optional<double> visitTime;  // seconds since 2001
    std::optional<std::string> title;
    std::optional<int64_t> redirectSource{};     // the visit that redirected to this one
    std::optional<int64_t> redirectDestination{};// the visit this one redirected to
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

// An open tab: "Library/Safari/BrowserState.db" (tabs, up to iOS 14) or
// "Library/Safari/SafariTabs.db" (bookmarks rows under tab groups, from iOS 15).
struct OpenTabRow {
    std::optional<std::string> title;
    std::optional<std::string> url;
    std::optional<double> lastViewed;  // seconds since 2001; in SafariTabs.db a plist date
};

void WriteBrowserStateDb(const std::string& path, const std::vector<OpenTabRow>& tabs);

// A Safari profile of iOS 17: its row in SafariTabs.db names the folder of its History.db.
struct SafariProfileRow {
    std::string uuid;
    std::string title;
};

// One tab group holding the tabs; deleted tabs are written with the deleted flag.
void WriteSafariTabsDb(const std::string& path, const std::vector<OpenTabRow>& tabs,
                       const std::vector<SafariProfileRow>& profiles = {},
                       const std::vector<OpenTabRow>& deletedTabs = {});

}  // namespace testsupport

#endif
