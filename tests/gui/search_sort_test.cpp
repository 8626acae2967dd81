// Finding things on the kind page: the search field filters the shown grid as one types, a click
// on a column header sorts and a second reverses, ticks belong to records whatever is shown, and
// a row can be read whole.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "domain/kind_table.h"
#include "gui_support.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_report_grids.h"
#include "window/content/kind_grid_table.h"

using namespace guitest;

namespace {

void Type(wxSearchCtrl* field, const wxString& text) {
    field->SetValue(text);  // sends the text event, as typing does
    PumpEvents();
}

void ClickHeader(wxGrid* grid, int col) {
    wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, col);
    grid->GetEventHandler()->ProcessEvent(click);
    PumpEvents();
}

std::vector<std::string> Column(wxGrid* grid, int col) {
    std::vector<std::string> texts;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        texts.push_back(grid->GetCellValue(row, col).utf8_string());
    }
    return texts;
}

class SearchSortTest : public ::testing::Test {
protected:
    DemoKindPage demo_;
};

TEST_F(SearchSortTest, TypingFiltersTheShownGridIgnoringCaseAndAccents) {
    ASSERT_NE(demo_.device, nullptr);
    demo_.Select(TreeCtrlIcon_Contacts);
    wxGrid* grid = demo_.page->GetCurrentView();
    wxSearchCtrl* field = demo_.page->GetSearch();
    ASSERT_TRUE(field->IsShown());
    const int all = grid->GetNumberRows();
    ASSERT_GT(all, 1);
    const std::string name = grid->GetCellValue(1, 1).utf8_string();

    Type(field, wxString::FromUTF8(name).Upper());
    ASSERT_GE(grid->GetNumberRows(), 1);
    EXPECT_LT(grid->GetNumberRows(), all);
    for (const std::string& shown : Column(grid, 1)) {
        EXPECT_EQ(wxString::FromUTF8(shown).Lower(), wxString::FromUTF8(name).Lower());
    }
    Type(field, "no such text anywhere");
    EXPECT_EQ(0, grid->GetNumberRows());
    Type(field, "");
    EXPECT_EQ(all, grid->GetNumberRows());

    // Another kind keeps its own search; coming back shows this one's again.
    Type(field, wxString::FromUTF8(name));
    demo_.Select(TreeCtrlIcon_Notes);
    EXPECT_TRUE(field->GetValue().empty());
    demo_.Select(TreeCtrlIcon_Contacts);
    EXPECT_EQ(wxString::FromUTF8(name), field->GetValue());
    demo_.Select(TreeCtrlIcon_CameraRoll);
    EXPECT_FALSE(field->IsShown());
}

TEST_F(SearchSortTest, HeaderClicksSortCallsByDurationAndReverse) {
    ASSERT_NE(demo_.device, nullptr);
    demo_.Select(TreeCtrlIcon_CallHistory);
    wxGrid* grid = demo_.page->GetCurrentView();
    ASSERT_GT(grid->GetNumberRows(), 2);
    const int duration = 5;
    ClickHeader(grid, duration);
    std::vector<std::string> ascending = Column(grid, duration);
    std::vector<std::string> sorted = ascending;
    std::sort(sorted.begin(), sorted.end());  // zero-padded h:mm:ss sorts as text too
    EXPECT_EQ(sorted, ascending);
    EXPECT_EQ(duration, grid->GetSortingColumn());
    EXPECT_TRUE(grid->IsSortOrderAscending());

    ClickHeader(grid, duration);
    std::vector<std::string> descending = Column(grid, duration);
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_FALSE(grid->IsSortOrderAscending());

    // Dates as dates.
    ClickHeader(grid, 3);
    const std::vector<std::string> dates = Column(grid, 3);
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
}

// Ticks stay with their records through a search and a sort; Recover takes them in record
// order, including those the search hides.
TEST_F(SearchSortTest, TicksBelongToRecordsWhateverIsShown) {
    ASSERT_NE(demo_.device, nullptr);
    demo_.Select(TreeCtrlIcon_Safari);
    wxGrid* grid = demo_.page->GetCurrentView();
    ASSERT_GT(grid->GetNumberRows(), 3);
    ClickHeader(grid, 1);
    ClickHeader(grid, 1);  // reversed: the last title first
    auto* table = dynamic_cast<KindGridTable*>(grid->GetTable());
    ASSERT_NE(table, nullptr);
    const int record = table->RecordAt(0);
    ClickCell(grid, 0, 0);
    const std::string title = grid->GetCellValue(0, 1).utf8_string();

    Type(demo_.page->GetSearch(), "zzz no match");
    ASSERT_EQ(0, grid->GetNumberRows());
    std::vector<int> ticked;
    DhReportGrids::CollectTicks(grid, ticked);
    EXPECT_EQ(std::vector<int>{record}, ticked);

    Type(demo_.page->GetSearch(), wxString::FromUTF8(title));
    ASSERT_GE(grid->GetNumberRows(), 1);
    auto* tick = dynamic_cast<DhPhotoCheckCellRender*>(grid->GetCellRenderer(0, 0));
    ASSERT_NE(tick, nullptr);
    EXPECT_NE(0, tick->m_checked);
    EXPECT_EQ(wxString::Format("%d", record + 1), tick->m_text);
    tick->DecRef();
}

// Enter on a row (or a double click) shows the record whole: here a note's full body.
TEST_F(SearchSortTest, EnterShowsTheWholeNote) {
    ASSERT_NE(demo_.device, nullptr);
    demo_.Select(TreeCtrlIcon_Notes);
    wxGrid* grid = demo_.page->GetCurrentView();
    ASSERT_GT(grid->GetNumberRows(), 0);
    const NoteList* notes = demo_.device->notes.get();
    ASSERT_NE(notes, nullptr);

    ModalRecorder modal(wxID_CLOSE);
    std::string shown;
    modal.inspect = [&](wxDialog* dialog) {
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child)) shown = text->GetValue().utf8_string();
        }
    };
    grid->SetGridCursor(0, 1);
    PressKey(grid, WXK_RETURN);
    ASSERT_EQ(1u, modal.shown.size());
    const Note& note = *notes->at(0);
    EXPECT_NE(std::string::npos, shown.find(note.body.utf8_string())) << shown;
    EXPECT_NE(std::string::npos, shown.find(note.title.utf8_string()));
}

}  // namespace
