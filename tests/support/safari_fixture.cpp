#include "safari_fixture.h"

#include <plist/plist.h>

#include <cstdlib>

#include "row_inserter.h"
#include "sqlite_file.h"

namespace testsupport {

namespace {

constexpr uint64_t kWebHistoryFileVersion = 1;

// NOT NULL of the device's schema is left out so that tests can store the NULLs damaged
// databases hold.
constexpr char kHistorySchema[] =
    "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT UNIQUE, "
    "domain_expansion TEXT NULL, visit_count INTEGER, daily_visit_counts BLOB, "
    "weekly_visit_counts BLOB NULL, autocomplete_triggers BLOB NULL, "
    "should_recompute_derived_visit_counts INTEGER NOT NULL DEFAULT 0, "
    "visit_count_score INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "history_item INTEGER REFERENCES history_items(id) ON DELETE CASCADE, visit_time REAL, "
    "title TEXT NULL, load_successful BOOLEAN NOT NULL DEFAULT 1, "
    "http_non_get BOOLEAN NOT NULL DEFAULT 0, synthesized BOOLEAN NOT NULL DEFAULT 0, "
    "redirect_source INTEGER NULL UNIQUE, redirect_destination INTEGER NULL UNIQUE, "
    "origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL DEFAULT 0, "
    "attributes INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX history_visits__last_visit ON history_visits (history_item, visit_time DESC, "
    "synthesized ASC);";

constexpr char kBookmarksSchema[] =
    "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, special_id INTEGER DEFAULT 0, "
    "parent INTEGER, type INTEGER, title TEXT, url TEXT COLLATE NOCASE, "
    "num_children INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0, order_index INTEGER NOT NULL, "
    "external_uuid TEXT UNIQUE, read INTEGER DEFAULT NULL, last_modified REAL DEFAULT NULL, "
    "added INTEGER DEFAULT 1, deleted INTEGER DEFAULT 0, extra_attributes BLOB DEFAULT NULL, "
    "fetched_icon BOOL DEFAULT 0, dav_generation INTEGER DEFAULT 0);";

constexpr char kBrowserStateSchema[] =
    "CREATE TABLE tabs (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT UNIQUE, title TEXT, "
    "url TEXT, user_visible_url TEXT, order_index INTEGER, last_viewed_time REAL, "
    "opened_from_link BOOLEAN DEFAULT 0, private_browsing BOOLEAN DEFAULT 0);";

constexpr int64_t kProfileSubtype = 2;

constexpr int64_t kBookmarkLeaf = 0;
constexpr int64_t kBookmarkFolder = 1;

plist_t ItemNode(const HistoryPlistItem& item) {
    if (const auto* text = std::get_if<std::string>(&item.value)) {
        return plist_new_string(text->c_str());
    }
    return plist_new_uint(std::get<uint64_t>(item.value));
}

}  // namespace

HistoryPlistEntry WebHistoryEntry(const std::string& url, const std::string& title,
                                  const std::string& lastVisitedDate, uint64_t visitCount) {
    return {{"", url},
            {"title", title},
            {"lastVisitedDate", lastVisitedDate},
            {"visitCount", visitCount},
            {"D", uint64_t{1}}};
}

void WriteHistoryPlist(const std::string& path, const std::vector<HistoryPlistEntry>& entries,
                       PlistEncoding encoding) {
    plist_t dates = plist_new_array();
    for (const HistoryPlistEntry& entry : entries) {
        plist_t dict = plist_new_dict();
        for (const HistoryPlistItem& item : entry) {
            plist_dict_set_item(dict, item.key.c_str(), ItemNode(item));
        }
        plist_array_append_item(dates, dict);
    }
    PlistDict root;
    root.Integer("WebHistoryFileVersion", kWebHistoryFileVersion).Node("WebHistoryDates", dates);
    WritePlist(path, root.Get(), encoding);
}

void WriteHistoryDb(const std::string& path, const std::vector<HistoryItemRow>& items,
                    const std::vector<HistoryVisitRow>& visits) {
    SqliteFile db(path);
    db.Exec(kHistorySchema);
    db.Exec("BEGIN");
    {
        RowInserter item(db.Handle(),
                         "INSERT INTO history_items (id, url, visit_count, daily_visit_counts) "
                         "VALUES (?, ?, ?, x'00')");
        for (const HistoryItemRow& row : items) {
            item.Int(row.id).Text(row.url).Int(row.visitCount).Insert();
        }
        RowInserter visit(db.Handle(),
                          "INSERT INTO history_visits (history_item, visit_time, title, "
                          "redirect_source, redirect_destination) VALUES (?, ?, ?, ?, ?)");
        for (const HistoryVisitRow& row : visits) {
            visit.Int(row.historyItem).Real(row.visitTime).Text(row.title);
            visit.Int(row.redirectSource).Int(row.redirectDestination).Insert();
        }
    }
    db.Exec("COMMIT");
}

void WriteBookmarksDb(const std::string& path, const std::vector<BookmarkRow>& rows) {
    SqliteFile db(path);
    db.Exec(kBookmarksSchema);
    db.Exec("BEGIN");
    {
        RowInserter bookmark(db.Handle(),
                             "INSERT INTO bookmarks (parent, type, title, url, order_index, "
                             "last_modified) VALUES (?, ?, ?, ?, ?, ?)");
        int64_t order = 0;
        for (const BookmarkRow& row : rows) {
            bookmark.Int(row.parent).Int(row.folder ? kBookmarkFolder : kBookmarkLeaf);
            bookmark.Text(row.title).Text(row.url).Int(order++).Real(row.lastModified).Insert();
        }
    }
    db.Exec("COMMIT");
}

void WriteBrowserStateDb(const std::string& path, const std::vector<OpenTabRow>& tabs) {
    SqliteFile db(path);
    db.Exec(kBrowserStateSchema);
    RowInserter tab(db.Handle(),
                    "INSERT INTO tabs (uuid, title, url, order_index, last_viewed_time) "
                    "VALUES (?, ?, ?, ?, ?)");
    int64_t order = 0;
    for (const OpenTabRow& row : tabs) {
        tab.Text("TAB-" + std::to_string(order)).Text(row.title).Text(row.url).Int(order);
        tab.Real(row.lastViewed).Insert();
        ++order;
    }
}

namespace {

// The extra attributes of a tab: a binary plist with the time it was last looked at.
std::optional<std::string> TabAttributes(const OpenTabRow& row) {
    if (!row.lastViewed) return std::nullopt;
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "DateLastViewed",
                        plist_new_date(static_cast<int32_t>(*row.lastViewed), 0));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bytes, &length);
    std::string attributes(bytes, length);
    free(bytes);
    plist_free(dict);
    return attributes;
}

}  // namespace

void WriteSafariTabsDb(const std::string& path, const std::vector<OpenTabRow>& tabs,
                       const std::vector<SafariProfileRow>& profiles,
                       const std::vector<OpenTabRow>& deletedTabs) {
    SqliteFile db(path);
    db.Exec(std::string(kBookmarksSchema) + "ALTER TABLE bookmarks ADD COLUMN subtype INTEGER "
                                            "DEFAULT 0;");
    db.Exec("BEGIN");
    {
        RowInserter profile(db.Handle(),
                            "INSERT INTO bookmarks (parent, type, subtype, title, external_uuid, "
                            "order_index) VALUES (0, 1, ?, ?, ?, 0)");
        for (const SafariProfileRow& row : profiles) {
            profile.Int(kProfileSubtype).Text(row.title).Text(row.uuid).Insert();
        }
        db.Exec("INSERT INTO bookmarks (id, parent, type, title, order_index) "
                "VALUES (500, 0, 1, 'Tab group', 0)");
        RowInserter tab(db.Handle(),
                        "INSERT INTO bookmarks (parent, type, title, url, order_index, deleted, "
                        "extra_attributes) VALUES (500, 0, ?, ?, ?, ?, ?)");
        int64_t order = 0;
        for (const auto* list : {&tabs, &deletedTabs}) {
            for (const OpenTabRow& row : *list) {
                tab.Text(row.title).Text(row.url).Int(order++).Int(list == &deletedTabs ? 1 : 0);
                tab.Blob(TabAttributes(row)).Insert();
            }
        }
    }
    db.Exec("COMMIT");
}

}  // namespace testsupport
