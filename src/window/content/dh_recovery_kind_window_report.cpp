#include <wx/font.h>

#include <vector>

#include "domain/domain_face.h"
#include "domain/kind_records.h"
#include "thread/dh_thread_event.h"
#include "window/content/dh_kind_message_window.h"
#include "window/content/dh_photo_check_cell_render.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_tree_ctrl.h"
#include "window/content/xy_grid.h"

namespace {

enum { kReportChunk = 50 };

struct ColumnSpec {
    const char* label;  // translated where it is set
    int width;
};

const ColumnSpec kCallHistoryColumns[] = {
    {wxTRANSLATE("ID"), 60},         {wxTRANSLATE("Name"), 120}, {wxTRANSLATE("Phone Number"), 150},
    {wxTRANSLATE("Date Time"), 130}, {wxTRANSLATE("Type"), 80},  {wxTRANSLATE("Duration"), 90},
};
const ColumnSpec kContactColumns[] = {
    {wxTRANSLATE("ID"), 80},         {wxTRANSLATE("Name"), 140},
    {wxTRANSLATE("Others"), 220},    {wxTRANSLATE("Organization"), 80},
    {wxTRANSLATE("Department"), 80}, {wxTRANSLATE("Note"), 140},
    {wxTRANSLATE("Birthday"), 100},  {wxTRANSLATE("Job Title"), 100},
    {wxTRANSLATE("Nick Name"), 80},
};
const ColumnSpec kSmsColumns[] = {
    {wxTRANSLATE("ID"), 60},
    {wxTRANSLATE("Name"), 100},
    {wxTRANSLATE("Phone Number"), 120},
};
const ColumnSpec kNoteColumns[] = {
    {wxTRANSLATE("ID"), 60},
    {wxTRANSLATE("Date Time"), 144},
    {wxTRANSLATE("Title"), 200},
    {wxTRANSLATE("Contents"), 200},
};
const ColumnSpec kSafariColumns[] = {
    {wxTRANSLATE("ID"), 80},
    {wxTRANSLATE("Title"), 260},
    {wxTRANSLATE("Type"), 60},
    {wxTRANSLATE("Url"), 300},
};
const ColumnSpec kCalendarColumns[] = {
    {wxTRANSLATE("ID"), 80},
    {wxTRANSLATE("Title"), 140},
    {wxTRANSLATE("Location"), 100},
    {wxTRANSLATE("Description"), 130},
    {wxTRANSLATE("Url"), 150},
    {wxTRANSLATE("Start Date Time"), 140},
    {wxTRANSLATE("End Date Time"), 140},
    {wxTRANSLATE("Area"), 102},
    {wxTRANSLATE("All Day"), 102},
};
const ColumnSpec kReminderColumns[] = {
    {wxTRANSLATE("ID"), 80},        {wxTRANSLATE("Title"), 140},
    {wxTRANSLATE("Location"), 100}, {wxTRANSLATE("Description"), 130},
    {wxTRANSLATE("Status"), 102},   {wxTRANSLATE("Start Date Time"), 140},
    {wxTRANSLATE("Area"), 102},
};
const ColumnSpec kVoiceMemosColumns[] = {
    {wxTRANSLATE("ID"), 80},         {wxTRANSLATE("Name"), 160},    {wxTRANSLATE("Title"), 140},
    {wxTRANSLATE("Date Time"), 150}, {wxTRANSLATE("Duration"), 70}, {wxTRANSLATE("Size"), 80},
};

template <size_t N>
void SetColumns(wxGrid* grid, const ColumnSpec (&columns)[N]) {
    auto* report = static_cast<XyGrid*>(grid);
    for (size_t col = 0; col < N; ++col) {
        report->SetColLabelAndWidth(static_cast<int>(col), wxGetTranslation(columns[col].label),
                                    columns[col].width);
    }
}

// Record i of a kind's vector, range checked; the running number starts the row's texts.
template <typename Record>
Record* RecordAt(void* list, int i, wxArrayString& values) {
    Record* record = static_cast<std::vector<Record*>*>(list)->at(static_cast<size_t>(i));
    VoCheckAlive(record);
    values.Add(wxString::Format("%d", i + 1));
    return record;
}

wxString OthersText(const Contact& contact) {
    wxString others;
    for (const ContactProperty* property : contact.properties) {
        others << " [" << property->first << "]" << property->second;
    }
    return others;
}

}  // namespace

wxGrid* DhRecoveryKindWindow::CreateReportGrid(int columns, int width) {
    auto* grid = new XyGrid(this, wxID_ANY, wxPoint(m_gridX, m_gridY), wxSize(width, m_gridHeight),
                            wxWANTS_CHARS, wxGridNameStr);
    InitGrid(grid, columns);
    return grid;
}

void DhRecoveryKindWindow::InitGrid(wxGrid* grid, int columns) {
    grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->SetColLabelSize(12);
    grid->SetRowLabelSize(0);
    grid->SetDefaultRowSize(36, false);
    grid->SetScrollRate(1, grid->GetScrollLineY());
    grid->SetLabelFont(wxFont(DomainFace::GetRect("/face/kindwindow/grid-label")->height,
                              wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                              "Arial", wxFONTENCODING_ISO8859_1));
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->EnableCellEditControl(false);
    grid->EnableEditing(false);
    grid->SetCellHighlightPenWidth(0);
    grid->EnableDragGridSize(false);
    grid->UseNativeColHeader(true);
    for (int col = 0; col < columns; ++col) AddTitle(grid, ".", 1, true);
    grid->Bind(wxEVT_GRID_SELECT_CELL, &DhRecoveryKindWindow::OnCellLeftClick, this);
}

wxString DhRecoveryKindWindow::AddTitle(wxGrid* grid, const wxString& label, int width, bool show) {
    grid->AppendCols(1);
    const int col = grid->GetNumberCols() - 1;
    if (show) {
        grid->ShowCol(col);
        grid->SetColLabelValue(col, label);
        grid->SetColSize(col, width);
        grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    } else {
        grid->HideCol(col);
    }
    return label;
}

void DhRecoveryKindWindow::SetCallHistoryColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kCallHistoryColumns);
}
void DhRecoveryKindWindow::SetContactColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kContactColumns);
}
void DhRecoveryKindWindow::SetSmsColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kSmsColumns);
}
void DhRecoveryKindWindow::SetNoteColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kNoteColumns);
}
void DhRecoveryKindWindow::SetSafariColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kSafariColumns);
}
void DhRecoveryKindWindow::SetCalendarColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kCalendarColumns);
}
void DhRecoveryKindWindow::SetReminderColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kReminderColumns);
}
void DhRecoveryKindWindow::SetVoiceMemosColumnLabelAndWidth(wxGrid* grid) {
    SetColumns(grid, kVoiceMemosColumns);
}

void DhRecoveryKindWindow::SetColumnLabels(TreeCtrlIcon_Kind kind, wxGrid* grid) {
    switch (kind) {
        case TreeCtrlIcon_CallHistory:
            SetCallHistoryColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Contacts:
            SetContactColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Messages:
            SetSmsColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Notes:
            SetNoteColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Safari:
            SetSafariColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Calendar:
            SetCalendarColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_Reminders:
            SetReminderColumnLabelAndWidth(grid);
            break;
        case TreeCtrlIcon_VoiceMemos:
            SetVoiceMemosColumnLabelAndWidth(grid);
            break;
        default:
            break;
    }
}

void DhRecoveryKindWindow::SendEventLoadReportData(wxGrid* grid, void* list, unsigned long count,
                                                   int kind) {
    for (unsigned long first = 0; first < count; first += kReportChunk) {
        auto* request = new LoadRequest;
        request->device = m_device;
        request->grid = grid;
        request->records = list;
        request->kind = kind;
        auto* event = new wxCommandEvent(wxEVT_SHOW_REPORT, 0);
        event->SetClientData(request);
        event->SetInt(static_cast<int>(first));
        event->SetExtraLong(static_cast<long>(std::min(first + kReportChunk, count)));
        GetEventHandler()->QueueEvent(event);
    }
}

void DhRecoveryKindWindow::OnShowReport(wxCommandEvent& event) {
    auto* request = static_cast<LoadRequest*>(event.GetClientData());
    if (request == nullptr) return;
    wxGrid* grid = wxDynamicCast(request->grid, wxGrid);
    const int from = event.GetInt();
    const int to = static_cast<int>(event.GetExtraLong());
    void* list = request->records;
    switch (request->kind) {
        case TreeCtrlIcon_CallHistory:
            AddCallHistoryData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Contacts:
            AddContactData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Messages:
            AddSmsData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Notes:
            AddNoteData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Safari:
            AddSafariHistoryData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Calendar:
            AddCalendarData(grid, list, from, to);
            break;
        case TreeCtrlIcon_Reminders:
            AddReminderData(grid, list, from, to);
            break;
        case TreeCtrlIcon_VoiceMemos:
            AddVoiceMemosData(grid, list, from, to);
            break;
        default:
            break;
    }
    // The queued chunks keep the loop busy enough that the toolkit would only repaint after the
    // last one: draw rows that land on screen now.
    if (grid != nullptr && from < grid->GetNumberRows() && grid->IsVisible(from, 0, true)) {
        grid->Update();
    }
    delete request;
}

void DhRecoveryKindWindow::AddCallHistoryData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const CallHistory* call = RecordAt<CallHistory>(list, i, values);
        values.Add(call->name);
        values.Add(call->address);
        values.Add(call->date);
        values.Add(call->type);
        values.Add(call->duration);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddContactData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const Contact* contact = RecordAt<Contact>(list, i, values);
        values.Add(contact->name);
        values.Add(OthersText(*contact));
        values.Add(contact->organization);
        values.Add(contact->department);
        values.Add(contact->note);
        values.Add(contact->birthday);
        values.Add(contact->jobTitle);
        values.Add(contact->nickName);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddSmsData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const Sms* sms = RecordAt<Sms>(list, i, values);
        values.Add(sms->another);
        values.Add(sms->phone);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddNoteData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const Note* note = RecordAt<Note>(list, i, values);
        values.Add(note->create_date.empty() ? note->modify_date : note->create_date);
        values.Add(note->title);
        values.Add(note->body);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddSafariHistoryData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const SafariHistory* history = RecordAt<SafariHistory>(list, i, values);
        values.Add(history->title);
        values.Add(history->type);
        values.Add(history->url);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddCalendarData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const Calendar* event = RecordAt<Calendar>(list, i, values);
        values.Add(event->title);
        values.Add(event->location);
        values.Add(event->description);
        values.Add(event->url);
        values.Add(event->start_date);
        values.Add(event->end_date);
        values.Add(event->area);
        values.Add(event->all_day);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddReminderData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const Calendar* reminder = RecordAt<Calendar>(list, i, values);
        values.Add(reminder->title);
        values.Add(reminder->location);
        values.Add(reminder->description);
        values.Add(reminder->status);
        values.Add(reminder->start_date);
        values.Add(reminder->area);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::AddVoiceMemosData(wxGrid* grid, void* list, int from, int to) {
    for (int i = from; i < to; ++i) {
        wxArrayString values;
        const VoiceMemos* memo = RecordAt<VoiceMemos>(list, i, values);
        values.Add(memo->name);
        values.Add(memo->title);
        values.Add(memo->date);
        values.Add(memo->duration);
        values.Add(memo->size);
        values.Add(memo->path);
        Append(values, grid);
    }
}

void DhRecoveryKindWindow::Append(wxArrayString& values, wxGrid* grid) {
    if (values.empty() || grid == nullptr) return;
    grid->AppendRows(1, false);
    const int row = grid->GetNumberRows() - 1;
    auto* check = new DhPhotoCheckCellRender;
    check->m_text = values[0];
    check->m_centreCheck = 1;
    grid->SetReadOnly(row, 0);
    grid->SetCellRenderer(row, 0, check);
    grid->SetCellValue(row, 0, " ");
    for (size_t col = 1; col < values.size(); ++col) {
        const int c = static_cast<int>(col);
        grid->SetCellAlignment(row, c, wxALIGN_LEFT, wxALIGN_CENTRE);
        grid->SetReadOnly(row, c);
        grid->SetCellValue(row, c, values[col].empty() ? wxString(" ") : values[col]);
    }
}

void DhRecoveryKindWindow::OnCellLeftClick(wxGridEvent& event) {
    event.Skip();
    auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
    if (grid == nullptr) return;
    const int row = event.GetRow();
    wxGridCellRenderer* renderer = grid->GetCellRenderer(row, 0);
    auto* check = dynamic_cast<DhPhotoCheckCellRender*>(renderer);
    if (check != nullptr) {
        auto* conversations = m_device != nullptr
                                  ? static_cast<SmsList*>(m_device->lists[TreeCtrlIcon_Messages])
                                  : nullptr;
        if (m_tree->GetSelection() == GetKindItem(TreeCtrlIcon_Messages) &&
            conversations != nullptr && row >= 0 &&
            static_cast<size_t>(row) < conversations->size()) {
            m_messageWindow->ChangeMessage((*conversations)[row], row);
        }
        if (event.GetCol() == 0) {
            check->m_checked = check->m_checked != 0 ? 0 : 1;
            if (auto* xy = dynamic_cast<XyGrid*>(grid)) xy->RefreshAppointCell(row, 0);
        }
    }
    renderer->DecRef();
}
