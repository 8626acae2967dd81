// Search and sort of a report grid's rows, as typed into the kind page's search field and as a
// click on a column header: 200,000 calls (or the count given) in the grid's own table.
//   search_bench [ROWS]
// Prints the time of entering the search field (which reads and folds every row once), of each
// keystroke of a word, of a deleted letter (a full search again), and of sorting by a text, a
// date and a duration column and reversing. Each is handled on the window thread, so each time is
// also the event loop's stall for it.
#include <wx/init.h>
#include <wx/stopwatch.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "domain/device.h"
#include "domain/kind_table.h"
#include "window/content/kind_grid_table.h"

namespace {

std::unique_ptr<CallHistoryList> MakeCalls(int count) {
    static const char* const kNames[] = {"Émile Durand", "Mia Schröder", "Leo Park", "佐藤 花子",
                                         "Anna-Lena Weiß", "Noah Meeting Room"};
    auto calls = std::make_unique<CallHistoryList>();
    calls->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto call = std::make_unique<CallHistory>();
        call->name = wxString::FromUTF8(kNames[i % 6]) + wxString::Format(" %d", i % 977);
        call->address = wxString::Format("+1555%07d", i);
        call->date = wxString::Format("2024-%02d-%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                                      i % 24, i % 60, (i * 7) % 60);
        call->type = i % 2 != 0 ? "Outgoing" : "Incoming";
        call->duration = wxString::Format("%02d:%02d:%02d", i % 3, i % 60, (i * 13) % 60);
        calls->push_back(std::move(call));
    }
    return calls;
}

double Ms(wxStopWatch& watch) {
    const double ms = watch.TimeInMicro().ToDouble() / 1000.0;
    watch.Start();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    Device device;
    dynamic_cast<const RecordKind<CallHistory>&>(KindOf(TreeCtrlIcon_CallHistory))
        .Put(device, MakeCalls(rows));
    KindGridTable table(&device, TreeCtrlIcon_CallHistory);
    for (size_t col = 0; col < KindOf(TreeCtrlIcon_CallHistory).columns.size(); ++col) {
        table.AppendCols(1);
    }
    table.AppendRows(static_cast<size_t>(rows));
    std::printf("rows: %d\n", table.GetNumberRows());

    wxStopWatch watch;
    table.PrepareSearch();
    std::printf("search field entered (reads and folds every row once) %8.1f ms\n", Ms(watch));
    const wxString word = "durand 97";
    double slowest = 0;
    for (size_t typed = 1; typed <= word.length(); ++typed) {
        table.Search(word.Left(typed));
        const double ms = Ms(watch);
        std::printf("keystroke %-12s %8.1f ms, %d rows shown\n",
                    ("\"" + word.Left(typed) + "\"").utf8_str().data(), ms, table.GetNumberRows());
        if (ms > slowest) slowest = ms;
    }
    table.Search(word.Left(word.length() - 1));
    const double backspace = Ms(watch);
    std::printf("backspace (full search again) %8.1f ms\n", backspace);
    if (backspace > slowest) slowest = backspace;
    table.Search("");
    std::printf("cleared %8.1f ms, %d rows shown\n", Ms(watch), table.GetNumberRows());
    std::printf("slowest keystroke: %.1f ms\n", slowest);

    for (int col : {1, 3, 5}) {
        table.SortBy(col);
        const double ascending = Ms(watch);
        table.SortBy(col);
        const double descending = Ms(watch);
        std::printf("sort by %-10s %8.1f ms, reversed %8.1f ms\n",
                    table.GetColLabelValue(col).empty()
                        ? KindOf(TreeCtrlIcon_CallHistory).columns[static_cast<size_t>(col)].label
                        : table.GetColLabelValue(col).utf8_str().data(),
                    ascending, descending);
    }
    return 0;
}
