#include "common/app_util.h"

#include <wx/app.h>

wxString AppUtil::DirectoryOfExecutable(const wxString& executablePath) {
    wxString path = executablePath;
    path.Replace("\\", "/");
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(slash);
}

wxString AppUtil::getInstallDirectory() {
    // The console base: a test without windows runs under the toolkit's console application.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app == nullptr || app->argc < 1) return wxString();
    return DirectoryOfExecutable(app->argv[0]);
}

wxString AppUtil::getAppRunDirectory() { return getInstallDirectory(); }
