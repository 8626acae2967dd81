// What newer devices store beside the older facts reaches the grids: libArk's new keys become
// marks after the old texts (missed calls, locked notes, Live Photos...), and records without
// them show their old texts unchanged.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "domain/device.h"
#include "domain/kind_table.h"
#include "domain/record_marks.h"

namespace {

using Value = std::variant<const char*, uint64_t>;
using Entry = std::vector<std::pair<const char*, Value>>;

plist_t Dict(const Entry& entry) {
    plist_t dict = plist_new_dict();
    for (const auto& [key, value] : entry) {
        plist_dict_set_item(dict, key,
                            std::holds_alternative<uint64_t>(value)
                                ? plist_new_uint(std::get<uint64_t>(value))
                                : plist_new_string(std::get<const char*>(value)));
    }
    return dict;
}

// The grid row texts of one record made from entry, as the kind page shows them.
std::vector<std::string> RowOf(TreeCtrlIcon_Kind kind, plist_t item) {
    plist_t tree = plist_new_array();
    plist_array_append_item(tree, item);
    const KindDescription& row = KindOf(kind);
    Device device;
    EXPECT_TRUE(row.Store(device, row.MakeRecords(tree, nullptr)));
    plist_free(tree);
    std::vector<std::string> texts;
    for (size_t col = 0; col < row.columns.size(); ++col) {
        texts.push_back(row.CellText(device, 0, col).utf8_string());
    }
    return texts;
}

TEST(RecordMarksTest, NewFactsShowAsMarksAfterTheOldTexts) {
    const struct {
        const char* name;
        TreeCtrlIcon_Kind kind;
        Entry entry;
        std::vector<std::string> row;
    } cases[] = {
        {"plain call", TreeCtrlIcon_CallHistory,
         {{"name", "Ann"}, {"address", "555"}, {"date", "d"}, {"type", "Incoming"},
          {"duration", "00:00:05"}},
         {"1", "Ann", "555", "d", "Incoming", "00:00:05"}},
        {"missed FaceTime call", TreeCtrlIcon_CallHistory,
         {{"name", ""}, {"address", "555"}, {"date", "d"}, {"type", "Incoming"},
          {"duration", "00:00:00"}, {"call_kind", "FaceTime Audio"}, {"missed", uint64_t{1}}},
         {"1", "", "555", "d", "Incoming (Missed, FaceTime Audio)", "00:00:00"}},
        {"group call without an address", TreeCtrlIcon_CallHistory,
         {{"address", ""}, {"type", "Outgoing"}, {"call_kind", "Phone"},
          {"participants", "+1 555 0300, +1 555 0301"}},
         {"1", "", "+1 555 0300, +1 555 0301", "", "Outgoing", ""}},
        {"group call named from the address book", TreeCtrlIcon_CallHistory,
         {{"address", ""}, {"type", "Outgoing"}, {"participants", "+1 555 0300, +1 555 0301"},
          {"participant_names", "Ann Lee, +1 555 0301"}},
         {"1", "", "Ann Lee, +1 555 0301", "", "Outgoing", ""}},
        {"locked note", TreeCtrlIcon_Notes,
         {{"create_date", "c"}, {"title", "Diary"}, {"body", ""}, {"locked", uint64_t{1}}},
         {"1", "c", "Diary [Locked]", "Locked note: its text is not in the backup.", ""}},
        {"note in the trash", TreeCtrlIcon_Notes,
         {{"modify_date", "m"}, {"title", "Old"}, {"body", "text"}, {"deleted", uint64_t{1}},
          {"folder", "Recently Deleted"}},
         {"1", "m", "Old [Recently Deleted]", "text", "Recently Deleted"}},
        {"profile history", TreeCtrlIcon_Safari,
         {{"url", "https://w/"}, {"type", "history"}, {"title", "W"}, {"profile", "Work"}},
         {"1", "W", "history (Work)", "https://w/"}},
        {"open tab", TreeCtrlIcon_Safari,
         {{"url", "https://t/"}, {"type", "tab"}, {"title", "T"}},
         {"1", "T", "Open Tab", "https://t/"}},
        {"reminder with its list", TreeCtrlIcon_Reminders,
         {{"title", "Milk"}, {"status", "Uncompleted"}, {"start_date", "s"}, {"list", "Shop"}},
         {"1", "Milk [Shop]", "", "", "Uncompleted", "s", "", "", ""}},
        {"completed reminder with its dates", TreeCtrlIcon_Reminders,
         {{"title", "Call"}, {"status", "Completed"}, {"creation_date", "2024-03-01 09:00:00"},
          {"completion_date", "2024-03-02 10:00:00"}},
         {"1", "Call", "", "", "Completed", "", "", "2024-03-01 09:00:00",
          "2024-03-02 10:00:00"}},
        {"memo in the trash", TreeCtrlIcon_VoiceMemos,
         {{"name", "a.m4a"}, {"title", "Talk"}, {"date", "d"}, {"duration", "t"},
          {"deleted", uint64_t{1}}, {"size", uint64_t{2048}}, {"folder", "Lectures"}},
         {"1", "a.m4a", "Talk [Recently Deleted]", "d", "t", "2.0 KB", "Lectures", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row, RowOf(c.kind, Dict(c.entry)));
    }
}

// An e-mail address under the label "Home" says it is one; numbers keep their bare label.
TEST(RecordMarksTest, ContactValuesSayWhatTheyAre) {
    plist_t person = Dict({{"name", "Ann"}});
    plist_t properties = plist_new_dict();
    plist_t homes = plist_new_array();
    plist_array_append_item(homes, plist_new_string("ann@example.com"));
    plist_array_append_item(homes, plist_new_string("5550100"));
    plist_dict_set_item(properties, "Home", homes);
    plist_dict_set_item(properties, "Mobile", plist_new_string("5550111"));
    plist_dict_set_item(person, "properties", properties);
    plist_t values = plist_new_array();
    for (const auto& [label, value, kind] :
         {std::tuple{"Home", "ann@example.com", "email"}, std::tuple{"Mobile", "5550111", "phone"},
          std::tuple{"Home", "5550100", "phone"}}) {
        plist_array_append_item(values, Dict({{"label", label}, {"value", value}, {"kind", kind}}));
    }
    plist_dict_set_item(person, "values", values);
    const std::vector<std::string> row = RowOf(TreeCtrlIcon_Contacts, person);
    ASSERT_LE(3u, row.size());
    EXPECT_EQ(" [Home (E-mail)]ann@example.com [Home]5550100 [Mobile]5550111", row[2]);
}

TEST(RecordMarksTest, PictureCaptions) {
    Photo plain;
    plain.file_name = "IMG_0002.JPG";
    EXPECT_EQ("IMG_0002.JPG", PhotoCaptionText(plain).utf8_string());
    Photo live;
    live.file_name = "IMG_0001.HEIC";
    live.live_video_path = "/backup/ab/abcdef";
    live.hidden = true;
    live.deleted = true;
    EXPECT_EQ("IMG_0001.HEIC [Live Photo, Hidden, Recently Deleted]",
              PhotoCaptionText(live).utf8_string());
}

}  // namespace
