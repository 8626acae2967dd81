/*
 * Helpers that let the tests drive the wx interface without a person at the screen. ModalRecorder
 * intercepts modal dialogs, and PumpEvents and PumpUntil run the event loop by hand.
 * MainWindowFixture builds the main frame while environment variables point its configuration and
 * backup root at temporary folders. PressKey and ClickCell feed synthetic events straight to a
 * handler and then pump. DemoKindPage chains these steps to reach a loaded kind page.
 */
#include "gui_support.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/main_app.h"
#include "app/main_frame_idevice_backup.h"
#include "demo_backups.h"
#include "domain/kind_table.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"

namespace guitest {

ModalRecorder::ModalRecorder(int answer) : answer_(answer) { Register(); }

ModalRecorder::~ModalRecorder() { Unregister(); }

// A wxModalDialogHook that returns anything other than wxID_NONE keeps the dialog hidden, and
// ShowModal returns that value instead.
int ModalRecorder::Enter(wxDialog* dialog) {
    ShownDialog record;
    record.caption = dialog->GetTitle().utf8_string();
    // Only message dialogs carry text, so every other dialog is recorded with an empty message.
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        record.message = message->GetMessage().utf8_string();
    }
    record.size = dialog->GetSize();
    shown.push_back(record);
    if (inspect) inspect(dialog);
    // answerFor wins when it is set, so one test can answer different dialogs differently.
    return answerFor ? answerFor(dialog) : answer_;
}

void PumpEvents() {
    // Handling an event can queue more events, so this runs five rounds of pending, idle and
    // native processing rather than one. Five rounds are not guaranteed to drain everything.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    wxStopWatch watch;
    // done is checked before the clock, so a condition that already holds returns true at once,
    // even with a timeout of 0.
    while (!done()) {
        if (watch.Time() > milliseconds) return false;
        PumpEvents();
        wxMilliSleep(5);
    }
    return true;
}

MainWindowFixture::MainWindowFixture(const testsupport::TempDir& userDir,
                                     const testsupport::TempDir& backupRoot)
    : frame(nullptr),
      config_("XDG_CONFIG_HOME", userDir.Path().c_str()),
      root_("QUILLMARK_BACKUP_ROOT", backupRoot.Path().c_str()) {
    // The members are initialised in the order they are declared, so both environment variables
    // are already set when the frame is created here.
    PrepareApplication();
    frame = new MainFrameIDeviceBackup;
    frame->Create(2000, wxString());
    frame->Show();
    // The weak reference turns null if the frame is destroyed elsewhere, for example when a test
    // closes it, so the destructor does not destroy it a second time.
    alive_ = frame;
    PumpEvents();
}

MainWindowFixture::~MainWindowFixture() {
    // Destroy only schedules the deletion of a top-level window. The pump lets the deletion happen
    // before the ScopedEnv members restore the environment, which happens after this body.
    if (alive_.get() != nullptr) frame->Destroy();
    PumpEvents();
}

std::string LanguageFileOf(const testsupport::TempDir& userDir) {
    return testsupport::ReadFile(userDir.Path() + "quillmark/language.txt");
}

// The event goes straight to target's handler, so focus and native key handling are bypassed. Only
// the control and shift bits of modifiers are used.
void PressKey(wxWindow* target, int key, int modifiers) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
    PumpEvents();
}

void ClickCell(wxGrid* grid, int row, int col) {
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(click);
    PumpEvents();
}

DemoKindPage::DemoKindPage() {
    testsupport::WriteDemoBackups(root.Path());
    window = new MainWindowFixture(user, root);
    list = window->frame->GetListWindow();
    page = window->frame->GetKindWindow();
    // The result is not checked: if no backup shows up within 10 s, device stays null, and callers
    // test for that.
    PumpUntil([&] { return !list->GetDevices().empty(); });
    for (Device* candidate : list->GetDevices()) {
        // When several backups match, the last one wins.
        if (std::string(candidate->backup->backupPath).find(testsupport::kDemoCurrentBackup) !=
            std::string::npos) {
            device = candidate;
        }
    }
    if (device == nullptr) return;
    list->Hide();
    list->Notify(device);
    // Loading every kind can take a while, so this waits up to 30 s instead of the default 10 s.
    PumpUntil([&] { return page->GetRemainingUnits() == 0; }, 30000);
}

DemoKindPage::~DemoKindPage() { delete window; }

void DemoKindPage::Select(TreeCtrlIcon_Kind kind) {
    page->GetTree()->SelectItem(page->GetKindItem(kind));
    // By operator precedence, a picture kind is done as soon as a grid exists. A report kind waits
    // until the grid has one row per record of the device.
    PumpUntil([&] {
        wxGrid* grid = page->GetCurrentView();
        return grid != nullptr && KindOf(kind).picture ? true
               : grid != nullptr && static_cast<size_t>(grid->GetNumberRows()) ==
                                        KindOf(kind).Count(*device);
    });
    PumpEvents();
}

}  // namespace guitest
