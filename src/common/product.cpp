#include "common/product.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

#include "common/app_util.h"

wxString kAppSupportDir;

wxString GetProductVersion() { return "2.1.32"; }

wxString GetProductAlias() {
    wxString alias("Brightfold+Quillmark", wxConvLocal);
    alias.Replace("+", " ");
    return alias;
}

wxString GetWholeProductAlias() { return GetProductAlias(); }

wxString GetCorporation() { return "Brightfold"; }

wxString GetProductOptionFile() { return AppUtil::getInstallDirectory() + "/option.cfg"; }

wxString GetLanguageFilePath() { return kAppSupportDir + "/language.txt"; }

namespace {

wxString NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? wxString::FromUTF8(value) : wxString();
}

}  // namespace

wxString UserConfigDirectory() {
    wxString base = NonEmptyEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        const wxString home = NonEmptyEnv("HOME");
        if (home.empty()) return wxString();
        base = home + "/.config";
    }
    while (base.length() > 1 && base.EndsWith("/")) base.RemoveLast();
    return base + "/quillmark";
}

void InitMacAppConfig() {
    const wxString folder = UserConfigDirectory();
    std::fprintf(stderr, "Per-user folder: %s\n", static_cast<const char*>(folder.utf8_str()));
    if (folder.empty()) return;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    kAppSupportDir = folder;
}
