#ifndef QUILLMARK_COMMON_DESKTOP_OPEN_H
#define QUILLMARK_COMMON_DESKTOP_OPEN_H

#include <wx/string.h>

// Opens an address or a folder with the desktop's handler. A file: address goes to xdg-open
// whole, anchor included (the toolkit's launcher would turn it into a path that, with its anchor,
// names no file); other addresses go to the default browser.
bool OpenWithDesktop(const wxString& address);

#endif
