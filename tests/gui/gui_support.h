#ifndef QUILLMARK_TESTS_GUI_GUI_SUPPORT_H
#define QUILLMARK_TESTS_GUI_GUI_SUPPORT_H

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/kind_records.h"
#include "thread/cjx_subject.h"
#include "temp_dir.h"

class DhRecoveryKindWindow;
class wxGrid;
class DhRecoveryListWindow;
class MainFrameIDeviceBackup;
class Device;

namespace guitest {

// One modal dialog as the user would have seen it.
struct ShownDialog {
    std::string caption;
    std::string message;
    wxSize size;
};

// Answers every modal dialog without showing it, recording caption and text.
class ModalRecorder : public wxModalDialogHook {
public:
    explicit ModalRecorder(int answer = wxID_OK);
    ~ModalRecorder() override;

    std::vector<ShownDialog> shown;
    // Called with each dialog before it is answered, e.g. to look at its children.
    std::function<void(wxDialog*)> inspect;
    // When set, the answer to each dialog; otherwise the one given at construction.
    std::function<int(wxDialog*)> answerFor;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    int answer_;
};

// Lets the toolkit deliver pending and idle events until done() or the time runs out.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000);
void PumpEvents();

// A main window as start-up builds it, over a per-user folder and a backup root of the test's
// own; destroyed with the object.
class MainWindowFixture {
public:
    explicit MainWindowFixture(const testsupport::TempDir& userDir,
                               const testsupport::TempDir& backupRoot);
    ~MainWindowFixture();
    MainFrameIDeviceBackup* frame;

private:
    wxWeakRef<wxFrame> alive_;
    testsupport::ScopedEnv config_;
    testsupport::ScopedEnv root_;
};

std::string LanguageFileOf(const testsupport::TempDir& userDir);

// Collects what the list page hands over on Start Scan.
class ScanObserver : public CjxObserver {
public:
    void AcceptMessage(CjxSubject*, void* message) override {
        received.push_back(static_cast<Device*>(message));
    }
    std::vector<Device*> received;
};

// A key pressed on a window, as the keyboard delivers it to the focused control.
void PressKey(wxWindow* target, int key, int modifiers = 0);
// A left click on a grid's cell, as the grid reports it.
void ClickCell(wxGrid* grid, int row, int col);

// The demo backups in a root of their own, the main window over them, and the current demo
// backup opened on the kind page with every kind loaded.
class DemoKindPage {
public:
    DemoKindPage();
    ~DemoKindPage();
    // Selects the kind in the tree, as a click would, and lets its rows arrive.
    void Select(TreeCtrlIcon_Kind kind);

    testsupport::TempDir user;
    testsupport::TempDir root;
    MainWindowFixture* window = nullptr;
    DhRecoveryListWindow* list = nullptr;
    DhRecoveryKindWindow* page = nullptr;
    Device* device = nullptr;
};

}  // namespace guitest

#endif
