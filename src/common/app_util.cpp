#include "common/app_util.h"

#include <wx/app.h>

wxString AppUtil::DirectoryOfExecutable(const wxString& executablePath) {
    wxString path = executablePath;
    path.Replace("\\", "/");
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(slash);
}

wxString AppUtil::getInstallDirectory() {
    if (wxTheApp == nullptr || wxTheApp->argc < 1) return wxString();
    return DirectoryOfExecutable(wxTheApp->argv[0]);
}

wxString AppUtil::getAppRunDirectory() { return getInstallDirectory(); }
