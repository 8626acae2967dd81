#ifndef QUILLMARK_COMMON_APP_UTIL_H
#define QUILLMARK_COMMON_APP_UTIL_H

#include <wx/string.h>

// Where the program finds its own read-only files: the folder of the executable.
class AppUtil {
public:
    // Everything before the last "/" of the program's first argument ("\\" counts as "/"); no
    // trailing separator.
    static wxString getInstallDirectory();
    static wxString getAppRunDirectory();
    // The same rule applied to a given executable path.
    static wxString DirectoryOfExecutable(const wxString& executablePath);
};

#endif
