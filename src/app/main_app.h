#ifndef QUILLMARK_APP_MAIN_APP_H
#define QUILLMARK_APP_MAIN_APP_H

#include <wx/app.h>
#include <wx/intl.h>

class MainFrameIDeviceBackup;

class MainApp : public wxApp {
public:
    MainApp();

    // English, image and archive support, per-user folder, options, face; then the main window.
    bool OnInit() override;
    int OnExit() override;

    void SelectLanguage(int code);

private:
    MainFrameIDeviceBackup* m_mainFrame;
    wxLocale m_locale;
};

// Start-up steps 2 to 5, shared with the window tests: image and archive handlers, per-user
// folder, options, face layout.
void PrepareApplication();

wxDECLARE_APP(MainApp);

#endif
