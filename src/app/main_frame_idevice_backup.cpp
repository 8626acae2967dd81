#include "app/main_frame_idevice_backup.h"

#include <wx/app.h>
#include <wx/custombgwin.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "common/app_util.h"
#include "common/image_util.h"
#include "common/product.h"
#include "domain/domain_ark.h"
#include "domain/domain_face.h"
#include "domain/domain_language.h"
#include "domain/domain_option.h"
#include "window/base/about_dialog.h"
#include "window/base/dh_toolbar.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"

namespace {

enum { kToolbarId = 2003, kListWindowId = 0, kKindWindowId = 1 };

struct LanguageItem {
    int code;
    const char* label;  // never translated
};

const LanguageItem kLanguageItems[] = {
    {kLanguageChineseSimplified, "中文简体"},
    {kLanguageChineseTraditional, "中文繁体"},
    {kLanguageGerman, "Deutsch"},
    {kLanguageEnglish, "English"},
    {kLanguageFrench, "Français"},
    {kLanguageItalian, "Italiano"},
    {kLanguageJapanese, "日本語"},
};

// The toolkit fills in a stock help text for stock ids (5000, 5003, 5004, 5014) whenever the help
// is set empty; the menu's entries have none.
class PlainMenuItem : public wxMenuItem {
public:
    PlainMenuItem(wxMenu* menu, int id, const wxString& label) : wxMenuItem(menu, id, label) {
        m_help.clear();
    }
};

wxBitmap* CutFromPicture(wxBitmap& picture, const wxRect& rect) {
    return ImageUtil::GetBackgroundImageFromPositionP(picture, rect.x, rect.y, rect.width,
                                                      rect.height);
}

}  // namespace

MainFrameIDeviceBackup::MainFrameIDeviceBackup()
    : m_toolbar(nullptr),
      m_listWindow(nullptr),
      m_kindWindow(nullptr),
      m_locale(nullptr),
      m_language(kLanguageEnglish) {
    DomainArk::InitArkService();
}

MainFrameIDeviceBackup::~MainFrameIDeviceBackup() {
    // The kind page waits for its loading jobs, which call libArk: it goes before the service.
    DestroyChildren();
    m_toolbar = nullptr;
    m_listWindow = nullptr;
    m_kindWindow = nullptr;
    DomainArk::FreeArkService();
    delete m_locale;
}

bool MainFrameIDeviceBackup::Create(int id, const wxString&) {
    const int code = DomainLanguage::GetDefaultLanguage();
    SelectLanguage(code);
    m_language = code;

    wxBitmap picture = ImageUtil::GetBitmapResource("image/base/bg.png", wxBITMAP_TYPE_PNG);
    if (!CreateWithSize(id, GetWholeProductAlias(), picture.GetSize())) return false;
    SetupMenu();

    picture = ImageUtil::GetBitmapResource("image/base/bg.png", wxBITMAP_TYPE_PNG);
    auto* panel = new wxCustomBackgroundWindow<wxPanel>;
    panel->Create(this, wxID_ANY, wxPoint(0, 0), picture.GetSize(), wxBORDER_NONE);
    panel->SetBackgroundBitmap(picture);

    const wxRect toolRect = *DomainFace::GetRect("/face/toolwindow");
    m_toolbar = new DhToolbar;
    m_toolbarBackground = ImageUtil::GetBackgroundImageFromPosition(
        picture, toolRect.x, toolRect.y, toolRect.width, toolRect.height);
    m_toolbar->Create(&m_toolbarBackground, panel, kToolbarId, toolRect.GetPosition());

    const wxRect listRect = *DomainFace::GetRect("/face/listwindow");
    m_listWindow = new DhRecoveryListWindow;
    m_listWindow->Create(CutFromPicture(picture, listRect), panel, kListWindowId,
                         listRect.GetPosition(), listRect.GetSize(), wxBORDER_SUNKEN);

    wxBitmap kindPicture = ImageUtil::GetBitmapResource("image/base/bg2.png", wxBITMAP_TYPE_PNG);
    const wxRect kindRect = *DomainFace::GetRect("/face/kindwindow");
    m_kindWindow = new DhRecoveryKindWindow;
    m_kindWindow->Create(CutFromPicture(kindPicture, kindRect), panel, kKindWindowId,
                         kindRect.GetPosition(), kindRect.GetSize(), wxBORDER_SUNKEN);
    m_kindWindow->Hide();

    m_listWindow->AddObserver(m_kindWindow);
    m_kindWindow->AddObserver(m_listWindow);

    Centre(wxBOTH);
    Fit();
    return true;
}

void MainFrameIDeviceBackup::SetupMenu() {
    auto* languages = new wxMenu;
    for (const LanguageItem& item : kLanguageItems) {
        languages->AppendRadioItem(item.code, wxString::FromUTF8(item.label));
    }
    if (languages->FindItem(m_language) != nullptr) languages->Check(m_language, true);

    auto* help = new wxMenu;
    help->Append(new PlainMenuItem(help, kMenuHelp, _("Help")));
    help->AppendSubMenu(languages, _("Language"));
    help->AppendSeparator();
    help->Append(new PlainMenuItem(help, kMenuSupport, _("Support")));
    help->AppendSeparator();
    help->Append(new PlainMenuItem(help, kMenuCheckForUpdate, _("Check for Update")));
    help->AppendSeparator();
    help->Append(new PlainMenuItem(help, kMenuAbout, _("About") + " " + GetProductAlias()));

    auto* bar = new wxMenuBar;
    bar->Append(help, _("Help"));
    wxMenuBar* previous = GetMenuBar();
    SetMenuBar(bar);
    // The old bar may be the one whose item is being handled right now.
    if (previous != nullptr) wxTheApp->ScheduleForDestruction(previous);
}

void MainFrameIDeviceBackup::SelectLanguage(int code) {
    delete m_locale;
    m_locale = new wxLocale;
    DomainLanguage::InitLocale(*m_locale, code, AppUtil::getInstallDirectory() + "/Language");
}

void MainFrameIDeviceBackup::OnLanguage(wxCommandEvent& event) {
    const int code = event.GetId();
    m_language = code;
    DomainLanguage::SetDefaultLanguage(code);
    SelectLanguage(code);
    if (m_toolbar != nullptr) m_toolbar->ChangeLanguage();
    if (m_listWindow != nullptr) m_listWindow->ChangeLanguage();
    if (m_kindWindow != nullptr) m_kindWindow->ChangeLanguage();
    SetupMenu();
}

void MainFrameIDeviceBackup::OnMenuItemClick(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kMenuHelp:
            if (kOption != nullptr) wxLaunchDefaultBrowser(kOption->m_helpUrl);
            break;
        case kMenuSupport:
            if (kOption != nullptr) wxLaunchDefaultBrowser(kOption->m_supportUrl);
            break;
        case kMenuCheckForUpdate:
            StartUpdateCheck();
            break;
        case kMenuQuit: {
            auto* close = new wxCloseEvent(wxEVT_CLOSE_WINDOW, 0);
            close->SetEventObject(this);
            close->SetCanVeto(true);
            QueueEvent(close);
            break;
        }
        case kMenuAbout:
            ShowAboutBox();
            break;
        default:
            break;
    }
}

void MainFrameIDeviceBackup::ShowAboutBox() {
    wxTheApp->SuspendProcessingOfPendingEvents();
    auto* dialog = new AboutDialog;
    dialog->Create(nullptr, nullptr, wxID_ANY, _("About"), wxDefaultPosition, wxSize(447, 289),
                   wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    dialog->ShowModal();
    wxTheApp->ResumeProcessingOfPendingEvents();
    dialog->Destroy();
}

// Event tables keep the toolkit's one-entry-per-line layout.
// clang-format off
wxBEGIN_EVENT_TABLE(MainFrameIDeviceBackup, MainFrame)
    EVT_MENU(kMenuHelp, MainFrameIDeviceBackup::OnMenuItemClick)
    EVT_MENU(kMenuSupport, MainFrameIDeviceBackup::OnMenuItemClick)
    EVT_MENU(kMenuCheckForUpdate, MainFrameIDeviceBackup::OnMenuItemClick)
    EVT_MENU(kMenuQuit, MainFrameIDeviceBackup::OnMenuItemClick)
    EVT_MENU(kMenuAbout, MainFrameIDeviceBackup::OnMenuItemClick)
    EVT_MENU(kLanguageEnglish, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageJapanese, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageFrench, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageItalian, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageGerman, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageChineseSimplified, MainFrameIDeviceBackup::OnLanguage)
    EVT_MENU(kLanguageChineseTraditional, MainFrameIDeviceBackup::OnLanguage)
wxEND_EVENT_TABLE()
