#include "common/desktop_open.h"

#include <wx/utils.h>

bool OpenWithDesktop(const wxString& address) {
    if (address.empty()) return false;
    if (!address.StartsWith("file:") && !address.StartsWith("/")) {
        return wxLaunchDefaultBrowser(address);
    }
    const wxString opener = "xdg-open";
    const wxString argument = address;
    const wchar_t* argv[] = {opener.wc_str(), argument.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE) > 0;
}
