#include "safari_tabs.h"

#include <set>

#include "date_text.h"
#include "kind_support.h"
#include "plist_util.h"
#include "table_columns.h"

namespace {

// BrowserState.db lay in Safari's own domain on iOS 12, in HomeDomain later.
const StorePlace kBrowserStates[] = {
    {"HomeDomain", "Library/Safari/BrowserState.db"},
    {"AppDomain-com.apple.mobilesafari", "Library/Safari/BrowserState.db"},
};
const StorePlace kSafariTabs = {"HomeDomain", "Library/Safari/SafariTabs.db"};

// SafariTabs.db keeps profiles, tab groups and tabs in one tree; a tab is a leaf with an
// address, a profile a row of subtype 2.
constexpr int kLeafType = 0;
constexpr int kProfileSubtype = 2;

enum Column { kTitle, kUrl, kDate, kAttributes };

void AppendTab(const SqliteRow& row, const std::string& date, plist_t array) {
    PlistDictBuilder()
        .String("url", ColumnText(row, kUrl))
        .String("type", "tab")
        .String("title", ColumnText(row, kTitle))
        .String("lastVisitedDate", date)
        .AppendTo(array);
}

// The time a tab was last looked at lies in the plist of its extra attributes.
std::string LastViewedOf(const SqliteRow& row) {
    int size = 0;
    const unsigned char* blob = row.Blob(kAttributes, &size);
    if (blob == nullptr || size <= 0) return std::string();
    plist_t attributes = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(blob), static_cast<uint32_t>(size),
                      &attributes);
    if (attributes == nullptr) return std::string();
    int32_t seconds = 0;
    std::string date;
    if (plist_get_node_type(attributes) == PLIST_DICT &&
        GetPlistDictDate(attributes, "DateLastViewed", &seconds)) {
        date = TakeText(Convert2001GMTtoDate(seconds));
    }
    plist_free(attributes);
    return date;
}

void AddBrowserState(const std::string& path, plist_t array) {
    QueryDatabase(path, {"SELECT title, url, last_viewed_time FROM tabs ORDER BY order_index",
                         "SELECT title, url, last_viewed_time FROM tabs"},
                  [array](const SqliteRow& row) {
                      if (ColumnText(row, kUrl).empty()) return true;
                      AppendTab(row, DateColumn(row, kDate, MissingDate::kEmpty), array);
                      return true;
                  });
}

// Leaves of the tab tree with an address that are not deleted, in tab order.
std::string SafariTabsSql(SqliteDb& db) {
    const std::set<std::string> columns = TableColumns(db, "bookmarks");
    if (columns.empty()) return std::string();
    return "SELECT title, url, NULL, " +
           ColumnOr(columns, "bookmarks", "extra_attributes", "NULL") +
           " FROM bookmarks WHERE type = " + std::to_string(kLeafType) +
           " AND url IS NOT NULL AND url != '' AND " +
           ColumnOr(columns, "bookmarks", "deleted", "0") + " IS NOT 1 ORDER BY parent, " +
           ColumnOr(columns, "bookmarks", "order_index", "id");
}

void AddSafariTabs(const std::string& path, plist_t array) {
    // An empty statement reads nothing; the query still says why a store did not open.
    const std::string sql = StatementFor(path, SafariTabsSql);
    QueryDatabase(path, {sql.c_str()}, [array](const SqliteRow& row) {
        AppendTab(row, LastViewedOf(row), array);
        return true;
    });
}

}  // namespace

void AddOpenTabs(const BackupDevice* device, plist_t array) {
    for (const StorePlace& place : kBrowserStates) {
        const BackedUpFile file = FindFileAt(device, place);
        if (!file.path.empty()) AddBrowserState(file.path, array);
    }
    const BackedUpFile tabs = FindFileAt(device, kSafariTabs);
    if (!tabs.path.empty()) AddSafariTabs(tabs.path, array);
}

std::map<std::string, std::string> SafariProfileNames(const BackupDevice* device) {
    std::map<std::string, std::string> names;
    const BackedUpFile tabs = FindFileAt(device, kSafariTabs);
    if (tabs.path.empty()) return names;
    QueryDatabase(tabs.path,
                  {("SELECT external_uuid, title FROM bookmarks WHERE subtype = " +
                    std::to_string(kProfileSubtype))
                       .c_str()},
                  [&names](const SqliteRow& row) {
                      if (!ColumnText(row, 0).empty()) names[ColumnText(row, 0)] = ColumnText(row, 1);
                      return true;
                  });
    return names;
}
