#ifndef QUILLMARK_COMMON_PRODUCT_H
#define QUILLMARK_COMMON_PRODUCT_H

#include <wx/string.h>

// The per-user folder ($XDG_CONFIG_HOME/quillmark or ~/.config/quillmark); empty until
// InitMacAppConfig() has run.
extern wxString kAppSupportDir;

wxString GetProductVersion();
wxString GetProductAlias();
wxString GetWholeProductAlias();
wxString GetCorporation();

wxString GetProductOptionFile();
wxString GetLanguageFilePath();

// Start-up step: fixes and creates the per-user folder, with missing parents.
void InitMacAppConfig();
// The per-user folder the environment names, without creating it.
wxString UserConfigDirectory();
// The program's folder in the user's data folder ($XDG_DATA_HOME/quillmark or
// ~/.local/share/quillmark), without creating it; empty when neither variable is set.
wxString UserDataDirectory();

#endif
