#ifndef QUILLMARK_TESTS_GUI_GUI_SUPPORT_H
#define QUILLMARK_TESTS_GUI_GUI_SUPPORT_H

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"

class MainFrameIDeviceBackup;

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

}  // namespace guitest

#endif
