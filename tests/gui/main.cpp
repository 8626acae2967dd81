// Starts the toolkit on the display before the tests run; listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/app_util.h"
#include "domain/domain_language.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override {
        // As the program starts: English first, the main window then reads language.txt.
        DomainLanguage::InitLocale(locale_, kLanguageEnglish,
                                   AppUtil::getInstallDirectory() + "/Themes/");
        return true;
    }

private:
    wxLocale locale_;
};

// The dark-theme tests run under a dark GTK theme when run on their own (ctest runs each test
// alone); run with the others they check the same under whatever theme the display has.
void DarkThemeWhenAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_filter=DarkTheme", 24) == 0) {
            setenv("GTK_THEME", "Adwaita:dark", 1);
        }
    }
}

bool OnlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool onlyListing = OnlyListing(argc, argv);  // before gtest takes its flags out
    DarkThemeWhenAsked(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (onlyListing) return RUN_ALL_TESTS();
    // The program looks for its data beside its executable: present the test as run from there.
    std::string program = std::string(QUILLMARK_STAGE_DIR) + "/gui_tests";
    argv[0] = &program[0];
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
