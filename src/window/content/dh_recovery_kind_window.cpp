#include "window/content/dh_recovery_kind_window.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <atomic>

#include "common/image_util.h"
#include "domain/domain_ark.h"
#include "domain/domain_face.h"
#include "thread/dh_thread_event.h"
#include "thread/task_thread.h"
#include "window/base/dh_word_button.h"
#include "window/base/face_values.h"
#include "window/content/dh_kind_message_window.h"
#include "window/content/dh_tree_ctrl.h"

namespace {

enum { kButtonMargin = 10, kMessagesGridWidth = 280 };

// Tree labels in kind order; translated where they are set.
const char* const kKindLabels[kDeviceKindCount] = {
    wxTRANSLATE("Call History"),    wxTRANSLATE("Contacts"),  wxTRANSLATE("Messages"),
    wxTRANSLATE("Sms Attachments"), wxTRANSLATE("Notes"),     wxTRANSLATE("Safari"),
    wxTRANSLATE("Calendar"),        wxTRANSLATE("Reminders"), wxTRANSLATE("Voice Memos"),
    wxTRANSLATE("Camera Roll"),     wxTRANSLATE("Photos"),
};

// Columns of each report grid; 0 for the photo kinds.
const int kReportColumns[kDeviceKindCount] = {6, 9, 3, 0, 4, 4, 9, 7, 6, 0, 0};

// Jobs started by kind pages and not yet ended. A page outlives its jobs: they queue events on
// its handler and call libArk, which the main window releases right after its pages.
std::atomic<int> gRunningJobs{0};

void JobStarts(void*) { ++gRunningJobs; }
void JobEnded(void*) { --gRunningJobs; }

bool IsPhotoKind(int kind) {
    return kind == TreeCtrlIcon_MessageAttachments || kind == TreeCtrlIcon_CameraRoll ||
           kind == TreeCtrlIcon_Photos;
}

// The count of a label written by SetTreeItemText: the number between the last "(" and the last
// ")" after it.
int CountInLabel(const wxString& label) {
    const size_t open = label.rfind('(');
    const size_t close = label.rfind(')');
    if (open == wxString::npos || close == wxString::npos || close < open) return 0;
    long count = 0;
    label.Mid(open + 1, close - open - 1).ToLong(&count);
    return static_cast<int>(count);
}

}  // namespace

DhRecoveryKindWindow::DhRecoveryKindWindow()
    : m_backButton(nullptr),
      m_recoverButton(nullptr),
      m_remainingUnits(0),
      m_totalUnits(0),
      m_gauge(nullptr),
      m_checkAll(nullptr),
      m_background(nullptr),
      m_tree(nullptr),
      m_device(nullptr),
      m_currentKind(TreeCtrlIcon_CallHistory),
      m_currentRecords(nullptr),
      m_messageWindow(nullptr),
      m_gridWidth(0),
      m_gridHeight(0),
      m_gridX(0),
      m_gridY(0),
      m_currentView(nullptr) {}

DhRecoveryKindWindow::~DhRecoveryKindWindow() {
    while (gRunningJobs.load() > 0) wxMilliSleep(5);
    delete m_background;
}

void DhRecoveryKindWindow::StartTask(TaskFunction run, void* argument) {
    (new TaskThread(argument, run, JobStarts, JobEnded))->Execute();
}

bool DhRecoveryKindWindow::Create(wxBitmap* background, wxWindow* parent, int id,
                                  const wxPoint& pos, const wxSize& size, long,
                                  const wxValidator& validator) {
    m_background = background;
    m_device = nullptr;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE, validator)) return false;
    AddKindNode();

    const wxRect* grid = DomainFace::GetRect("/face/kindwindow/grid");
    m_gridWidth = grid->width;
    m_gridHeight = grid->height;
    m_gridX = grid->x;
    m_gridY = grid->y;

    m_checkAll = new wxCheckBox(this, kKindCheckAllId, "..",
                                wxPoint(m_gridX + 4, m_gridY + m_gridHeight + 2), wxDefaultSize, 0);
    m_checkAll->SetBackgroundColour(*wxWHITE);
    m_checkAll->SetForegroundColour(*wxBLACK);

    m_messageWindow =
        new DhKindMessageWindow(this, wxID_ANY, wxPoint(m_gridX + kMessagesGridWidth, m_gridY),
                                wxSize(m_gridWidth - kMessagesGridWidth, m_gridHeight));
    m_messageWindow->Hide();

    const wxRect* gauge = DomainFace::GetRect("/face/kindwindow/gauge");
    m_gauge = new wxGauge(this, wxID_ANY, 100, gauge->GetPosition(), gauge->GetSize(),
                          wxGA_HORIZONTAL | wxBORDER_NONE);
    CreateButtons();

    m_currentView = nullptr;
    SetupString(true);
    return true;
}

DhWordButton* DhRecoveryKindWindow::CreateButton(int id, const wxString& faceKey) {
    return CreateBigWordButton(this, id, DomainFace::GetRect(faceKey)->GetPosition(),
                               *m_background);
}

void DhRecoveryKindWindow::CreateButtons() {
    m_backButton = CreateButton(kKindBackButtonId, "/face/kindwindow/back-button");
    m_recoverButton = CreateButton(kKindRecoverButtonId, "/face/kindwindow/recover-button");
    m_recoverButton->Bind(wxEVT_SIZE, &DhRecoveryKindWindow::DoButtonControlLayout, this);
}

void DhRecoveryKindWindow::AddKindNode() {
    const wxRect* rect = DomainFace::GetRect("/face/kindwindow/treectrl");
    m_tree = new DhTreeCtrl(this, kKindTreeId, rect->GetPosition(), rect->GetSize(),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxBORDER_NONE);
    m_tree->SetBackgroundColour(FaceEntryColour("/face/kindwindow/treectrl/colour"));
    m_tree->SetIndent(2);
    const wxTreeItemId root = m_tree->AddRoot("root");
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        m_kindItems[kind] = m_tree->AppendItem(root, wxString(), kind, kind);
    }
    SetTreeItemText(m_kindItems[TreeCtrlIcon_CallHistory],
                    wxGetTranslation(kKindLabels[TreeCtrlIcon_CallHistory]), 0);
}

void DhRecoveryKindWindow::SetTreeItemText(wxTreeItemId item, const wxString& name, int count) {
    m_tree->SetItemText(item, name + wxString::Format(" (%d)", count));
}

void DhRecoveryKindWindow::ResetTree() {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        SetTreeItemText(m_kindItems[kind], wxGetTranslation(kKindLabels[kind]), 0);
    }
    m_tree->UnselectAll();
}

void DhRecoveryKindWindow::SetAllKindItemText() {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const void* list = m_device != nullptr ? m_device->lists[kind] : nullptr;
        if (list == nullptr) continue;
        SetTreeItemText(m_kindItems[kind], wxGetTranslation(kKindLabels[kind]),
                        static_cast<int>(KindListSize(kind, list)));
    }
}

void DhRecoveryKindWindow::SetupString(bool reset) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    font.SetPointSize(DomainFace::GetRect("/face/base-button/big-button-crop/font")->height);
    m_backButton->SetText(_("Back"), font);
    m_recoverButton->SetText(_("Recover"), font);
    m_checkAll->SetLabel(_("Check All"));
    m_checkAll->SetSize(m_checkAll->GetBestSize());
    if (reset) {
        ResetTree();
        return;
    }
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const int count = CountInLabel(m_tree->GetItemText(m_kindItems[kind]));
        SetTreeItemText(m_kindItems[kind], wxGetTranslation(kKindLabels[kind]), count);
    }
}

void DhRecoveryKindWindow::ChangeLanguage() {
    SetupString(false);
    Refresh(true);
    Update();
}

void DhRecoveryKindWindow::AcceptMessage(CjxSubject*, void* device) {
    m_device = static_cast<Device*>(device);
    Show();
    if (m_device->lists[TreeCtrlIcon_CallHistory] != nullptr) {
        SetAllKindItemText();
        return;
    }
    m_backButton->Disable();
    m_remainingUnits = kDeviceKindCount;
    m_totalUnits = kDeviceKindCount;
    auto* request = new LoadRequest;
    request->device = m_device;
    request->handler = GetEventHandler();
    StartTask(DomainArk::LoadKindData, request);
}

void DhRecoveryKindWindow::OnKindLoaded(wxThreadEvent& event, TreeCtrlIcon_Kind kind) {
    auto* result = dynamic_cast<DhThreadEvent*>(&event);
    void* list = result != nullptr ? result->m_data : nullptr;
    wxCHECK_RET(list != nullptr, "a kind event without its record list");
    m_device->lists[kind] = list;
    SetTreeItemText(m_kindItems[kind], wxGetTranslation(kKindLabels[kind]),
                    static_cast<int>(KindListSize(kind, list)));
    FinishOneUnit();
}

void DhRecoveryKindWindow::UpdateGauge() {
    m_gauge->SetValue(m_totalUnits != 0 ? (m_totalUnits - m_remainingUnits) * 100 / m_totalUnits
                                        : 100);
}

void DhRecoveryKindWindow::StartOneUnit() {
    ++m_remainingUnits;
    ++m_totalUnits;
    UpdateGauge();
}

void DhRecoveryKindWindow::FinishOneUnit() {
    --m_remainingUnits;
    if (m_remainingUnits == 0) {
        m_backButton->Enable();
        m_totalUnits = 0;
        m_gauge->SetValue(100);
        return;
    }
    UpdateGauge();
}

void DhRecoveryKindWindow::OnFileExportFinishEvent(wxThreadEvent& event) {
    FinishOneUnit();
    ShowExportFailures(event);
}

void DhRecoveryKindWindow::OnLoadCallHistoryEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_CallHistory);
}
void DhRecoveryKindWindow::OnLoadContactEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Contacts);
}
void DhRecoveryKindWindow::OnLoadSmsEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Messages);
}
void DhRecoveryKindWindow::OnLoadSmsAttachmentEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_MessageAttachments);
}
void DhRecoveryKindWindow::OnLoadNoteEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Notes);
}
void DhRecoveryKindWindow::OnLoadSafariHistoryEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Safari);
}
void DhRecoveryKindWindow::OnLoadCalendarEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Calendar);
}
void DhRecoveryKindWindow::OnLoadReminderEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Reminders);
}
void DhRecoveryKindWindow::OnLoadVoiceMemosEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_VoiceMemos);
}
void DhRecoveryKindWindow::OnLoadCameraRollEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_CameraRoll);
}
void DhRecoveryKindWindow::OnLoadPhotosEvent(wxThreadEvent& event) {
    OnKindLoaded(event, TreeCtrlIcon_Photos);
}

void DhRecoveryKindWindow::OnBack(wxCommandEvent&) {
    if (m_currentView != nullptr) m_currentView->Hide();
    m_currentView = nullptr;
    ResetTree();
    m_messageWindow->ResetMessageShow();
    Hide();
    Notify(nullptr);
}

void DhRecoveryKindWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (m_background != nullptr && m_background->IsOk()) dc.DrawBitmap(*m_background, 0, 0, false);
}

void DhRecoveryKindWindow::DoButtonControlLayout(wxSizeEvent& event) {
    event.Skip();
    const wxSize recover = m_recoverButton->GetSize();
    const int recoverX = GetClientSize().GetWidth() - recover.GetWidth() - kButtonMargin;
    const int y = m_recoverButton->GetPosition().y;
    m_recoverButton->Move(recoverX, y);
    const int backX = recoverX - m_backButton->GetSize().GetWidth() - kButtonMargin;
    m_backButton->Move(backX, y);
    const wxPoint gauge = m_gauge->GetPosition();
    m_gauge->SetSize(gauge.x, gauge.y, backX - kButtonMargin - gauge.x,
                     m_gauge->GetSize().GetHeight());
}

void DhRecoveryKindWindow::OnSelChanged(wxTreeEvent& event) {
    if (!event.GetOldItem().IsOk() || m_device == nullptr) return;
    m_selectedItem = event.GetItem();
    m_checkAll->SetValue(false);
    // Until the new kind's view is shown there is none: Recover must not take the hidden one's
    // ticks.
    if (m_currentView != nullptr) m_currentView->Hide();
    m_currentView = nullptr;

    int kind = 0;
    while (kind < kDeviceKindCount && m_kindItems[kind] != m_selectedItem) ++kind;
    if (kind == kDeviceKindCount || m_device->lists[kind] == nullptr) {
        event.Skip();
        return;
    }
    m_currentKind = static_cast<TreeCtrlIcon_Kind>(kind);
    m_currentRecords = m_device->lists[kind];
    if (IsPhotoKind(kind)) {
        ShowPhotoView(m_currentKind);
    } else {
        ShowReportView(m_currentKind);
    }
    event.Skip();
}

void DhRecoveryKindWindow::ShowReportView(TreeCtrlIcon_Kind kind) {
    m_messageWindow->Hide();
    wxGrid* grid = m_device->views[kind];
    if (grid == nullptr) {
        const bool messages = kind == TreeCtrlIcon_Messages;
        grid = CreateReportGrid(kReportColumns[kind], messages ? kMessagesGridWidth : m_gridWidth);
        // Carries each recording's file path, for the export.
        if (kind == TreeCtrlIcon_VoiceMemos) AddTitle(grid, wxString(), 0, false);
        m_device->views[kind] = grid;
        SendEventLoadReportData(grid, m_currentRecords, KindListSize(kind, m_currentRecords), kind);
    }
    SetColumnLabels(kind, grid);
    m_currentView = grid;
    grid->Show();
    if (kind == TreeCtrlIcon_Messages) m_messageWindow->Show();
}

void DhRecoveryKindWindow::ShowPhotoView(TreeCtrlIcon_Kind kind) {
    m_messageWindow->Hide();
    wxGrid* grid = m_device->views[kind];
    if (grid == nullptr) {
        grid = CreatePhotoGrid();
        m_device->views[kind] = grid;
        AddImageData(static_cast<PhotoList*>(m_currentRecords), grid);
    }
    m_currentView = grid;
    grid->Show();
}

// Event tables keep the toolkit's one-entry-per-line layout.
// clang-format off
wxBEGIN_EVENT_TABLE(DhRecoveryKindWindow, wxControl)
    EVT_PAINT(DhRecoveryKindWindow::OnPaint)
    EVT_BUTTON(kKindBackButtonId, DhRecoveryKindWindow::OnBack)
    EVT_BUTTON(kKindRecoverButtonId, DhRecoveryKindWindow::OnRecover)
    EVT_CHECKBOX(kKindCheckAllId, DhRecoveryKindWindow::OnCheckAll)
    EVT_THREAD(TreeCtrlIcon_CallHistory, DhRecoveryKindWindow::OnLoadCallHistoryEvent)
    EVT_THREAD(TreeCtrlIcon_Contacts, DhRecoveryKindWindow::OnLoadContactEvent)
    EVT_THREAD(TreeCtrlIcon_Messages, DhRecoveryKindWindow::OnLoadSmsEvent)
    EVT_THREAD(TreeCtrlIcon_MessageAttachments, DhRecoveryKindWindow::OnLoadSmsAttachmentEvent)
    EVT_THREAD(TreeCtrlIcon_Notes, DhRecoveryKindWindow::OnLoadNoteEvent)
    EVT_THREAD(TreeCtrlIcon_Safari, DhRecoveryKindWindow::OnLoadSafariHistoryEvent)
    EVT_THREAD(TreeCtrlIcon_Calendar, DhRecoveryKindWindow::OnLoadCalendarEvent)
    EVT_THREAD(TreeCtrlIcon_Reminders, DhRecoveryKindWindow::OnLoadReminderEvent)
    EVT_THREAD(TreeCtrlIcon_VoiceMemos, DhRecoveryKindWindow::OnLoadVoiceMemosEvent)
    EVT_THREAD(TreeCtrlIcon_CameraRoll, DhRecoveryKindWindow::OnLoadCameraRollEvent)
    EVT_THREAD(TreeCtrlIcon_Photos, DhRecoveryKindWindow::OnLoadPhotosEvent)
    EVT_THREAD(kThreadEventThumbnailBatch, DhRecoveryKindWindow::OnLoadImageShowEvent)
    EVT_THREAD(kThreadEventThumbnailsDone, DhRecoveryKindWindow::OnLoadFinishImageShowEvent)
    EVT_THREAD(kThreadEventExportDone, DhRecoveryKindWindow::OnFileExportFinishEvent)
    EVT_TREE_SEL_CHANGED(kKindTreeId, DhRecoveryKindWindow::OnSelChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_SHOW_REPORT, DhRecoveryKindWindow::OnShowReport)
    // Recover (button kKindRecoverButtonId) and Check All (kKindCheckAllId) entries go here with
    // their handlers in dh_recovery_kind_window_recover.cpp.
wxEND_EVENT_TABLE()
