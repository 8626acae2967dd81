#ifndef QUILLMARK_WINDOW_CONTENT_DH_RECOVERY_KIND_WINDOW_H
#define QUILLMARK_WINDOW_CONTENT_DH_RECOVERY_KIND_WINDOW_H

#include <wx/control.h>
#include <wx/grid.h>
#include <wx/treebase.h>

#include <vector>

#include "domain/device.h"
#include "domain/kind_records.h"
#include "thread/cjx_subject.h"
#include "thread/task_thread.h"

class DhKindMessageWindow;
class DhTreeCtrl;
class DhWordButton;
class wxCheckBox;
class wxGauge;
class wxThreadEvent;
struct ExportObj;

enum KindWindowId {
    kKindBackButtonId = 0,
    kKindRecoverButtonId = 1,
    kKindTreeId = 2,
    kKindCheckAllId = 3,
};

// The second page: the tree of the eleven kinds with their counts, the view of the selected kind
// (report grid, conversation view, photo grid), Check All, the gauge, Back and Recover. Notified
// with a Device* by the list page; notifies nullptr on Back.
class DhRecoveryKindWindow : public wxControl, public CjxObserver, public CjxSubject {
public:
    DhRecoveryKindWindow();
    ~DhRecoveryKindWindow() override;

    // Takes ownership of background. The style is ignored: the page is always borderless.
    bool Create(wxBitmap* background, wxWindow* parent, int id, const wxPoint& pos,
                const wxSize& size, long style = 0,
                const wxValidator& validator = wxDefaultValidator);

    void AddKindNode();
    // name followed by " (count)".
    void SetTreeItemText(wxTreeItemId item, const wxString& name, int count);
    void ResetTree();
    void SetAllKindItemText();
    void SetupString(bool reset);
    void ChangeLanguage();
    void AcceptMessage(CjxSubject* subject, void* device) override;

    // Report grids.
    wxGrid* CreateReportGrid(int columns, int width);
    void InitGrid(wxGrid* grid, int columns);
    wxString AddTitle(wxGrid* grid, const wxString& label, int width, bool show);
    void SetCallHistoryColumnLabelAndWidth(wxGrid* grid);
    void SetContactColumnLabelAndWidth(wxGrid* grid);
    void SetSmsColumnLabelAndWidth(wxGrid* grid);
    void SetNoteColumnLabelAndWidth(wxGrid* grid);
    void SetSafariColumnLabelAndWidth(wxGrid* grid);
    void SetCalendarColumnLabelAndWidth(wxGrid* grid);
    void SetReminderColumnLabelAndWidth(wxGrid* grid);
    void SetVoiceMemosColumnLabelAndWidth(wxGrid* grid);
    // Queues the rows of list as wxEVT_SHOW_REPORT events of 50 records each.
    void SendEventLoadReportData(wxGrid* grid, void* list, unsigned long count, int kind);
    void OnShowReport(wxCommandEvent& event);
    // Rows for records [from, to) of list; an index outside the list throws std::out_of_range.
    void AddCallHistoryData(wxGrid* grid, void* list, int from, int to);
    void AddContactData(wxGrid* grid, void* list, int from, int to);
    void AddSmsData(wxGrid* grid, void* list, int from, int to);
    void AddNoteData(wxGrid* grid, void* list, int from, int to);
    void AddSafariHistoryData(wxGrid* grid, void* list, int from, int to);
    void AddCalendarData(wxGrid* grid, void* list, int from, int to);
    void AddReminderData(wxGrid* grid, void* list, int from, int to);
    void AddVoiceMemosData(wxGrid* grid, void* list, int from, int to);
    void Append(wxArrayString& values, wxGrid* grid);

    // Photo grids.
    wxGrid* CreatePhotoGrid();
    void InitPhotoGrid(wxGrid* grid);
    void AddImageData(std::vector<Photo*>* list, wxGrid* grid);
    void AddSmsAttachmentData(wxGrid* grid);
    void AddCameraRollData(wxGrid* grid);
    void AddPhotosData(wxGrid* grid);
    void OnLoadImageShowEvent(wxThreadEvent& event);
    void OnLoadFinishImageShowEvent(wxThreadEvent& event);
    void OnImageCheckClick(wxGridEvent& event);

    // Ticks a report row by moving onto its first cell; on the messages grid any cell shows its
    // conversation.
    void OnCellLeftClick(wxGridEvent& event);
    void OnFileExportFinishEvent(wxThreadEvent& event);

    // One more unit of background work in the running batch; Back stays disabled until all end.
    void StartOneUnit();
    void FinishOneUnit();
    // Runs run(argument) on a new TaskThread; the window's destructor waits for such jobs.
    void StartTask(TaskFunction run, void* argument);

    // ---- Selection and Recover: declared and defined with dh_recovery_kind_window_recover.cpp.
    // Sets every item of the shown view to the Check All box's value.
    void OnCheckAll(wxCommandEvent& event);
    // Photo grids: items are 5 per row, record 5 * row + column; indexes past lastIndex are no
    // items.
    void CheckAllOrNot(int rowCount, int lastIndex, bool check);
    void SetSelectPics(int rowCount, int lastIndex, std::vector<int>& rows);
    // Ticked record indexes of the shown view, ascending, into obj->rows; returns the view.
    wxGrid* AddSelectedItem(ExportObj* obj);
    void OnRecover(wxCommandEvent& event);
    // After an export: a message box with the count and folder when items were not written.
    void ShowExportFailures(const wxThreadEvent& finished);
    // Last index of the shown photo kind's list; -2 when it is not a photo kind or not loaded.
    int PhotoListLastIndex() const;
    // ---- end of selection and Recover.

    void OnPaint(wxPaintEvent& event);
    void OnBack(wxCommandEvent& event);
    void DoButtonControlLayout(wxSizeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnLoadCallHistoryEvent(wxThreadEvent& event);
    void OnLoadContactEvent(wxThreadEvent& event);
    void OnLoadSmsEvent(wxThreadEvent& event);
    void OnLoadSmsAttachmentEvent(wxThreadEvent& event);
    void OnLoadNoteEvent(wxThreadEvent& event);
    void OnLoadSafariHistoryEvent(wxThreadEvent& event);
    void OnLoadCalendarEvent(wxThreadEvent& event);
    void OnLoadReminderEvent(wxThreadEvent& event);
    void OnLoadVoiceMemosEvent(wxThreadEvent& event);
    void OnLoadCameraRollEvent(wxThreadEvent& event);
    void OnLoadPhotosEvent(wxThreadEvent& event);

    DhWordButton* GetBackButton() const { return m_backButton; }
    DhWordButton* GetRecoverButton() const { return m_recoverButton; }
    wxGauge* GetGauge() const { return m_gauge; }
    wxCheckBox* GetCheckAll() const { return m_checkAll; }
    DhTreeCtrl* GetTree() const { return m_tree; }
    wxTreeItemId GetKindItem(TreeCtrlIcon_Kind kind) const { return m_kindItems[kind]; }
    DhKindMessageWindow* GetMessageWindow() const { return m_messageWindow; }
    Device* GetDevice() const { return m_device; }
    wxGrid* GetCurrentView() const { return m_currentView; }
    TreeCtrlIcon_Kind GetCurrentKind() const { return m_currentKind; }
    void* GetCurrentRecords() const { return m_currentRecords; }
    int GetRemainingUnits() const { return m_remainingUnits; }

private:
    void CreateButtons();
    DhWordButton* CreateButton(int id, const wxString& faceKey);
    void OnKindLoaded(wxThreadEvent& event, TreeCtrlIcon_Kind kind);
    void ShowReportView(TreeCtrlIcon_Kind kind);
    void ShowPhotoView(TreeCtrlIcon_Kind kind);
    void SetColumnLabels(TreeCtrlIcon_Kind kind, wxGrid* grid);
    void UpdateGauge();

    DhWordButton* m_backButton;
    DhWordButton* m_recoverButton;
    int m_remainingUnits;
    int m_totalUnits;
    wxGauge* m_gauge;
    wxCheckBox* m_checkAll;
    wxBitmap* m_background;
    DhTreeCtrl* m_tree;
    Device* m_device;
    wxTreeItemId m_selectedItem;
    TreeCtrlIcon_Kind m_currentKind;
    void* m_currentRecords;
    wxTreeItemId m_kindItems[kDeviceKindCount];
    DhKindMessageWindow* m_messageWindow;
    int m_gridWidth;
    int m_gridHeight;
    int m_gridX;
    int m_gridY;
    wxGrid* m_currentView;

    wxDECLARE_EVENT_TABLE();
};

#endif
