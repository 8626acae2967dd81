#include "app/main_app.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

#include "app/main_frame_idevice_backup.h"
#include "common/app_util.h"
#include "common/product.h"
#include "domain/domain_face.h"
#include "domain/domain_language.h"
#include "domain/domain_option.h"

void PrepareApplication() {
    static bool handlersAdded = false;
    if (!handlersAdded) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        wxInitAllImageHandlers();
        handlersAdded = true;
    }
    InitMacAppConfig();
    delete kOption;
    kOption = new DomainOption(GetProductOptionFile());
    kOption->Init();
    DomainFace::LoadFace(AppUtil::getInstallDirectory() + "/Themes/face.xml");
}

MainApp::MainApp() : m_mainFrame(nullptr) {}

bool MainApp::OnInit() {
    SelectLanguage(kLanguageEnglish);
    PrepareApplication();
    m_mainFrame = new MainFrameIDeviceBackup;
    m_mainFrame->Create(2000, wxString());
    m_mainFrame->Show();
    return true;
}

int MainApp::OnExit() {
    delete kOption;
    kOption = nullptr;
    return 0;
}

void MainApp::SelectLanguage(int code) {
    DomainLanguage::InitLocale(m_locale, code, AppUtil::getInstallDirectory() + "/Themes/");
}
