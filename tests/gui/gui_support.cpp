#include "gui_support.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/main_app.h"
#include "app/main_frame_idevice_backup.h"

namespace guitest {

ModalRecorder::ModalRecorder(int answer) : answer_(answer) { Register(); }

ModalRecorder::~ModalRecorder() { Unregister(); }

int ModalRecorder::Enter(wxDialog* dialog) {
    ShownDialog record;
    record.caption = dialog->GetTitle().utf8_string();
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        record.message = message->GetMessage().utf8_string();
    }
    record.size = dialog->GetSize();
    shown.push_back(record);
    if (inspect) inspect(dialog);
    return answer_;
}

void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    wxStopWatch watch;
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
    PrepareApplication();
    frame = new MainFrameIDeviceBackup;
    frame->Create(2000, wxString());
    frame->Show();
    alive_ = frame;
    PumpEvents();
}

MainWindowFixture::~MainWindowFixture() {
    if (alive_.get() != nullptr) frame->Destroy();
    PumpEvents();
}

std::string LanguageFileOf(const testsupport::TempDir& userDir) {
    return testsupport::ReadFile(userDir.Path() + "quillmark/language.txt");
}

}  // namespace guitest
