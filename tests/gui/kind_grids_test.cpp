/*
 * Tests for the grids on the kind page, using a device whose kinds are all loaded already, so
 * opening it starts no loader. Each report kind is checked for its column labels, widths, check
 * column and cell text. Report rows are checked to arrive in wxEVT_SHOW_REPORT chunks of fifty.
 * The photo grid is checked for five pictures per row, "--" filler cells and click toggling.
 * Moving the cursor onto column 0 is checked to toggle a report row's tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame_idevice_backup.h"
#include "domain/kind_table.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "thread/dh_thread_event.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_report_grids.h"
#include "window/content/dh_tree_ctrl.h"

using namespace guitest;
using testsupport::TempDir;

namespace {

// Notes the range of every chunk queued for the page, then lets the page fill it.
class ChunkRecorder : public wxEvtHandler {
public:
    // Pushed onto the page's handler stack, this sees each event before the page does. It records
    // the start (GetInt) and end (GetExtraLong) of each chunk, then forwards the event to the page
    // so the rows are still added.
    bool ProcessEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SHOW_REPORT) {
            auto& command = static_cast<wxCommandEvent&>(event);
            ranges.emplace_back(command.GetInt(), static_cast<int>(command.GetExtraLong()));
        }
        return GetNextHandler()->ProcessEvent(event);
    }
    std::vector<std::pair<int, int>> ranges;
};

// labels, widths and the check column are indexed together from column 0, while firstRow starts at
// column 1.
struct ReportCase {
    TreeCtrlIcon_Kind kind;
    std::vector<std::string> labels;
    std::vector<int> widths;
    // Gives a device's list of the kind two records: a full one and an empty one.
    std::function<void(Device&, TreeCtrlIcon_Kind)> records;
    std::vector<std::string> firstRow;  // columns 1 onward
};

// Only the first record is filled, so the second shows how empty fields render. The reference
// dynamic_cast throws std::bad_cast if the kind's table entry is not a RecordKind of Record. Put
// takes ownership of the list.
template <typename Record>
void TwoRecords(Device& device, TreeCtrlIcon_Kind kind, const std::function<void(Record&)>& fill) {
    auto list = std::make_unique<RecordList<Record>>();
    list->push_back(std::make_unique<Record>());
    list->push_back(std::make_unique<Record>());
    fill(*list->front());
    dynamic_cast<const RecordKind<Record>&>(KindOf(kind)).Put(device, std::move(list));
}

// Every kind loaded and empty: opening the device starts no loader.
void LoadNothing(Device& device) {
    // The loop covers every index from 0 to kDeviceKindCount - 1 and looks each kind up by its int
    // index.
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        KindOf(kind).Store(device, KindOf(kind).MakeRecords(nullptr, nullptr));
    }
}

std::vector<ReportCase> ReportCases() {
    return {
        {TreeCtrlIcon_CallHistory,
         {"ID", "Name", "Phone Number", "Date Time", "Type", "Duration"},
         {60, 120, 150, 130, 80, 90},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<CallHistory>(d, k, [](CallHistory& c) {
                 c = {};
                 c.name = "Ann";
                 c.address = "555-0100";
                 c.date = "2024-01-02 03:04:05";
                 c.type = "Incoming";
                 c.duration = "00:01:02";
             });
         },
         {"Ann", "555-0100", "2024-01-02 03:04:05", "Incoming", "00:01:02"}},
        {TreeCtrlIcon_Contacts,
         {"ID", "Name", "Others", "Organization", "Department", "Note", "Birthday", "Job Title",
          "Nick Name"},
         {80, 140, 220, 80, 80, 140, 100, 100, 80},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<Contact>(d, k, [](Contact& c) {
                 c.name = "Bo";
                 // The Others column joins each property as " [label]value" with a leading space,
                 // giving " [Mobile]555 [Mobile]556 [Email]b@x".
                 c.properties.push_back(new ContactProperty("Mobile", "555"));
                 c.properties.push_back(new ContactProperty("Mobile", "556"));
                 c.properties.push_back(new ContactProperty("Email", "b@x"));
                 c.organization = "Org";
                 c.department = "Dep";
                 c.note = "N";
                 c.birthday = "2000-01-01";
                 c.jobTitle = "Boss";
                 c.nickName = "B";
             });
         },
         {"Bo", " [Mobile]555 [Mobile]556 [Email]b@x", "Org", "Dep", "N", "2000-01-01", "Boss",
          "B"}},
        {TreeCtrlIcon_Messages,
         {"ID", "Name", "Phone Number"},
         {60, 100, 120},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<Sms>(d, k, [](Sms& s) {
                 s.another = "Cy";
                 s.phone = "555-0101";
             });
         },
         {"Cy", "555-0101"}},
        {TreeCtrlIcon_Notes,
         {"ID", "Date Time", "Title", "Contents", "Folder"},
         {60, 144, 200, 200, 100},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<Note>(d, k, [](Note& n) {
                 n.modify_date = "2024-02-02 00:00:00";
                 n.title = "T";
                 n.body = "Body";
                 n.folder = "Work";
             });
         },
         {"2024-02-02 00:00:00", "T", "Body", "Work"}},
        {TreeCtrlIcon_Safari,
         {"ID", "Title", "Type", "Url"},
         {80, 260, 60, 300},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<SafariHistory>(d, k, [](SafariHistory& h) {
                 h.title = "Home";
                 h.type = "bookmark";
                 h.url = "http://a/";
             });
         },
         {"Home", "bookmark", "http://a/"}},
        {TreeCtrlIcon_Calendar,
         {"ID", "Title", "Location", "Description", "Url", "Start Date Time", "End Date Time",
          "Area", "All Day"},
         {80, 140, 100, 130, 150, 140, 140, 102, 102},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<Calendar>(d, k, [](Calendar& c) {
                 c.title = "Meet";
                 c.location = "Room";
                 c.description = "D";
                 c.url = "u";
                 c.start_date = "s";
                 c.end_date = "e";
                 c.area = "UTC";
                 c.all_day = "No";
                 // status has no Calendar column, so it must not appear in the eight expected
                 // cells.
                 c.status = "never shown";
             });
         },
         {"Meet", "Room", "D", "u", "s", "e", "UTC", "No"}},
        {TreeCtrlIcon_Reminders,
         {"ID", "Title", "Location", "Description", "Status", "Start Date Time", "Area",
          "Created Date Time", "Completed Date Time"},
         {80, 140, 100, 130, 102, 140, 102, 140, 140},
         [](Device& d, TreeCtrlIcon_Kind k) {
             // Reminders reuse Calendar records but show a different set of fields: status and the
             // created and completed dates appear, while end_date does not.
             TwoRecords<Calendar>(d, k, [](Calendar& c) {
                 c.title = "Buy";
                 c.location = "Shop";
                 c.description = "D";
                 c.status = "Done";
                 c.start_date = "s";
                 c.end_date = "never shown";
                 c.area = "UTC";
                 c.creation_date = "c";
                 c.completion_date = "f";
             });
         },
         {"Buy", "Shop", "D", "Done", "s", "UTC", "c", "f"}},
        {TreeCtrlIcon_VoiceMemos,
         {"ID", "Name", "Title", "Date Time", "Duration", "Size", "Folder"},
         {80, 160, 140, 150, 70, 80, 100},
         [](Device& d, TreeCtrlIcon_Kind k) {
             TwoRecords<VoiceMemos>(d, k, [](VoiceMemos& m) {
                 m.name = "Memo";
                 m.title = "Talk";
                 m.date = "d";
                 m.duration = "00:00:03";
                 m.size = "1.00 KB";
                 m.folder = "Lectures";
                 // The path is the seventh expected value and lands in column 7, one past the
                 // seven labels, which is the hidden column the test checks.
                 m.path = "/backup/ab/abcdef";
             });
         },
         {"Memo", "Talk", "d", "00:00:03", "1.00 KB", "Lectures", "/backup/ab/abcdef"}},
    };
}

class KindGridsTest : public ::testing::Test {
protected:
    // device_ is declared first, so it is built before the window and destroyed after it.
    // LoadNothing runs once the window exists.
    KindGridsTest() : window_(user_, root_), page_(window_.frame->GetKindWindow()) {
        LoadNothing(device_);
    }
    // A device whose kinds are already loaded: opening it starts no loader.
    void Open() {
        // The device goes straight to the kind page, bypassing the list page and its scan.
        page_->AcceptMessage(nullptr, &device_);
        PumpEvents();
    }
    void Select(TreeCtrlIcon_Kind kind) {
        page_->GetTree()->SelectItem(page_->GetKindItem(kind));
        PumpEvents();
    }

    // Outlives the window: its grids read their cells from the device's records.
    Device device_;
    TempDir user_;
    TempDir root_;
    MainWindowFixture window_;
    DhRecoveryKindWindow* page_;
};

TEST_F(KindGridsTest, EachReportKindShowsItsColumnsAndRows) {
    // All cases share one device_ and one page. Each case swaps in one kind's records and reopens
    // the device.
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.labels[1] + " kind " + std::to_string(c.kind));
        c.records(device_, c.kind);
        Open();
        Select(c.kind);
        wxGrid* grid = page_->GetCurrentView();
        ASSERT_NE(grid, nullptr);
        // Report rows come through the event queue, so the test polls until both rows exist.
        ASSERT_TRUE(PumpUntil([&] { return grid->GetNumberRows() == 2; }));
        // Voice memos have one column beyond their labels, and it must be hidden.
        const int hidden = c.kind == TreeCtrlIcon_VoiceMemos ? 1 : 0;
        ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(c.labels.size()) + hidden);
        for (size_t col = 0; col < c.labels.size(); ++col) {
            EXPECT_EQ(grid->GetColLabelValue(static_cast<int>(col)), c.labels[col]);
            EXPECT_EQ(grid->GetColSize(static_cast<int>(col)), c.widths[col]);
        }
        if (hidden != 0) {
            EXPECT_FALSE(grid->IsColShown(static_cast<int>(c.labels.size())));
        }
        for (int row = 0; row < 2; ++row) {
            // GetCellRenderer hands back a new reference that DecRef releases. The check column's
            // text is the row number counting from 1, so row 0 shows "1".
            auto* check = dynamic_cast<DhPhotoCheckCellRender*>(grid->GetCellRenderer(row, 0));
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->m_text, std::to_string(row + 1));
            EXPECT_EQ(check->m_checked, 0);
            check->DecRef();
            EXPECT_TRUE(grid->IsReadOnly(row, 0));
        }
        for (size_t col = 0; col < c.firstRow.size(); ++col) {
            const int cell = static_cast<int>(col) + 1;
            EXPECT_EQ(grid->GetCellValue(0, cell).utf8_string(), c.firstRow[col]);
            // An empty field shows a single space, not an empty string.
            EXPECT_EQ(grid->GetCellValue(1, cell), " ") << "empty field in column " << cell;
            EXPECT_TRUE(grid->IsReadOnly(0, cell));
        }
    }
}

TEST_F(KindGridsTest, RowsArriveInChunksOfFifty) {
    // PopEventHandler(true) at the end deletes the recorder.
    auto* recorder = new ChunkRecorder;
    page_->PushEventHandler(recorder);
    Open();
    // Each count maps to the chunk ranges it should produce. 0 rows queue nothing, and 120 rows
    // give two full chunks plus the partial range (100, 120).
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> cases = {
        {0, {}},
        {50, {{0, 50}}},
        {100, {{0, 50}, {50, 100}}},
        {120, {{0, 50}, {50, 100}, {100, 120}}},
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(count);
        device_.notes = std::make_unique<NoteList>();
        for (int i = 0; i < count; ++i) device_.notes->push_back(std::make_unique<Note>());
        // The grid is built and queued directly, without selecting the kind, so this grid is
        // destroyed at the end of each case.
        wxGrid* grid = page_->GetReportGrids()->Create(&device_, TreeCtrlIcon_Notes);
        recorder->ranges.clear();
        page_->GetReportGrids()->QueueRows(&device_, grid, TreeCtrlIcon_Notes);
        EXPECT_EQ(grid->GetNumberRows(), 0) << "rows are added from the queue, not at once";
        PumpEvents();
        EXPECT_EQ(recorder->ranges, expected);
        EXPECT_EQ(grid->GetNumberRows(), count);
        if (count > 0) {
            auto* last = dynamic_cast<DhPhotoCheckCellRender*>(grid->GetCellRenderer(count - 1, 0));
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->m_text, std::to_string(count));
            last->DecRef();
        }
        grid->Destroy();
    }
    page_->PopEventHandler(true);
}

TEST_F(KindGridsTest, TwelvePicturesMakeTwoFullRowsAndDashCellsAndClicksToggleTicks) {
    // 12 photos at 5 per row need 3 rows, which makes 15 cells. Cells 12 to 14 are "--" fillers,
    // and index i sits at row i / 5, column i % 5, so index 12 is at (2, 2).
    device_.photos = std::make_unique<PhotoList>();
    PhotoList* photos = device_.photos.get();
    for (int i = 0; i < 12; ++i) {
        auto* photo = new Photo;
        photo->file_name = "IMG_" + std::to_string(i) + ".PNG";
        // Each photo already has a thumbnail, so the grid can be built without a worker.
        photo->thumbnail.reset(new wxBitmap(10, 10));
        photos->emplace_back(photo);
    }
    Open();
    Select(TreeCtrlIcon_Photos);
    wxGrid* grid = page_->GetCurrentView();
    ASSERT_NE(grid, nullptr);
    // Thumbnails exist already: the grid is built at once, with no worker.
    EXPECT_EQ(page_->GetRemainingUnits(), 0);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    ASSERT_EQ(grid->GetNumberCols(), 5);
    for (int index = 0; index < 15; ++index) {
        const int row = index / 5;
        const int col = index % 5;
        SCOPED_TRACE(index);
        EXPECT_TRUE(grid->IsReadOnly(row, col));
        // The "--" cells hand out the grid's default renderer: its reference is dropped too.
        const wxGridCellRendererPtr renderer(grid->GetCellRenderer(row, col));
        auto* cell = dynamic_cast<DhPhotoCheckCellRender*>(renderer.get());
        if (index < 12) {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->m_text, (*photos)[index]->file_name);
            EXPECT_EQ(cell->m_bitmap, (*photos)[index]->thumbnail.get());
            EXPECT_EQ(grid->GetCellValue(row, col), " ");
        } else {
            EXPECT_EQ(cell, nullptr);
            EXPECT_EQ(grid->GetCellValue(row, col), "--");
        }
    }

    // The event is processed synchronously with no pump, so the tick is visible as soon as the
    // call returns.
    auto click = [&](int row, int col) {
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    };
    auto ticked = [&](int row, int col) {
        const wxGridCellRendererPtr renderer(grid->GetCellRenderer(row, col));
        auto* cell = dynamic_cast<DhPhotoCheckCellRender*>(renderer.get());
        // -1 marks a cell without a check renderer, such as a "--" cell.
        return cell != nullptr ? cell->m_checked : -1;
    };
    // Cell (1, 3) is photo index 8, and clicking it must leave its neighbour (1, 2) unticked.
    click(1, 3);
    EXPECT_NE(ticked(1, 3), 0);
    EXPECT_EQ(ticked(1, 2), 0);
    click(1, 3);
    EXPECT_EQ(ticked(1, 3), 0);
    // Cell (2, 4) is index 14, past the 12 photos.
    click(2, 4);  // a "--" cell ticks nothing
    EXPECT_EQ(ticked(2, 4), -1);
}

// Tick state follows the cursor: going to (1, 0) ticks row 1, going to (0, 0) ticks row 0, and
// returning to (1, 0) toggles row 1 off again.
TEST_F(KindGridsTest, MovingOntoTheFirstCellTicksAReportRow) {
    TwoRecords<SafariHistory>(device_, TreeCtrlIcon_Safari,
                              [](SafariHistory& h) { h.title = "x"; });
    Open();
    Select(TreeCtrlIcon_Safari);
    wxGrid* grid = page_->GetCurrentView();
    ASSERT_TRUE(PumpUntil([&] { return grid->GetNumberRows() == 2; }));
    auto ticked = [&](int row) {
        // This assumes every column-0 cell has a check renderer, which the report grids give each
        // row.
        auto* cell = dynamic_cast<DhPhotoCheckCellRender*>(grid->GetCellRenderer(row, 0));
        const int value = cell->m_checked;
        cell->DecRef();
        return value;
    };
    grid->SetGridCursor(1, 2);
    EXPECT_EQ(ticked(1), 0);
    grid->SetGridCursor(1, 0);
    EXPECT_NE(ticked(1), 0);
    grid->SetGridCursor(0, 0);
    grid->SetGridCursor(1, 0);
    EXPECT_EQ(ticked(1), 0);
    EXPECT_NE(ticked(0), 0);
}

}  // namespace
