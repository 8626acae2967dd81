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

wxString WithoutTrailingSlash(wxString path) {
    while (path.length() > 1 && path.EndsWith("/")) path.RemoveLast();
    return path;
}

// $variable/quillmark when the variable is set and not empty, else ~/homeFolder/quillmark.
wxString UserFolder(const char* variable, const char* homeFolder) {
    wxString base = WithoutTrailingSlash(NonEmptyEnv(variable));
    if (base.empty()) {
        const wxString home = WithoutTrailingSlash(NonEmptyEnv("HOME"));
        if (home.empty()) return wxString();
        base = home + "/" + homeFolder;
    }
    return base + "/quillmark";
}

}  // namespace

wxString UserConfigDirectory() { return UserFolder("XDG_CONFIG_HOME", ".config"); }

wxString UserDataDirectory() { return UserFolder("XDG_DATA_HOME", ".local/share"); }

void InitMacAppConfig() {
    const wxString folder = UserConfigDirectory();
    std::fprintf(stderr, "Per-user folder: %s\n", static_cast<const char*>(folder.utf8_str()));
    if (folder.empty()) return;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    kAppSupportDir = folder;
}
