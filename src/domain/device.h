#ifndef QUILLMARK_DOMAIN_DEVICE_H
#define QUILLMARK_DOMAIN_DEVICE_H

#include <wx/string.h>

#include "common/vo_base.h"
#include "libark.h"

class wxGrid;

enum { kDeviceKindCount = 11 };

// The application's record of one backup. Lives for the rest of the process, as do the vectors
// and views hung on it.
class Device : public VoBase {
public:
    Device();

    wxString deviceName;
    wxString lastBackupDate;
    wxString serialNumber;
    wxString productName;
    wxString productType;
    wxString productVersion;
    wxString uniqueIdentifier;
    int isEncrypted;
    bool unlocked;                    // the password was given in this run
    BackupDevice* backup;             // libArk's record; not owned
    void* lists[kDeviceKindCount];    // loaded records per content kind; null until loaded
    wxGrid* views[kDeviceKindCount];  // view per content kind; null until first shown
};

#endif
