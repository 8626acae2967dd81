#ifndef QUILLMARK_DOMAIN_DEVICE_H
#define QUILLMARK_DOMAIN_DEVICE_H

#include <wx/string.h>

#include <memory>

#include "common/vo_base.h"
#include "domain/kind_records.h"
#include "libark.h"

class wxGrid;

enum { kDeviceKindCount = 11 };

// The application's record of one backup. Lives for the rest of the process, as do the lists
// and views hung on it. The kind table (domain/kind_table.h) says which list belongs to a kind.
class Device : public VoBase {
public:
    Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() override;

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
    bool analyzed;                    // libArk read its manifest: that is done once per record
    wxGrid* views[kDeviceKindCount];  // view per content kind; null until first shown
    wxString readProblem;             // why the backup could not be read completely; empty if read
    // Why libArk could not read a kind completely, empty when it could; set with the kind's list.
    wxString problems[kDeviceKindCount];

    // Loaded records per content kind; null until loaded. The one copy the program holds.
    std::unique_ptr<CallHistoryList> callHistory;
    std::unique_ptr<ContactList> contacts;
    std::unique_ptr<SmsList> messages;
    std::unique_ptr<PhotoList> messageAttachments;
    std::unique_ptr<NoteList> notes;
    std::unique_ptr<SafariHistoryList> safari;
    std::unique_ptr<CalendarList> calendar;
    std::unique_ptr<CalendarList> reminders;
    std::unique_ptr<VoiceMemosList> voiceMemos;
    std::unique_ptr<PhotoList> cameraRoll;
    std::unique_ptr<PhotoList> photos;
};

#endif
