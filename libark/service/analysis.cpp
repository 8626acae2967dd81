#include "analysis.h"

#include "calendar.h"
#include "call_history.h"
#include "contact.h"
#include "encrypted_backup.h"
#include "history.h"
#include "kind.h"
#include "manifest_db.h"
#include "mbdb.h"
#include "note.h"
#include "photo.h"
#include "recording.h"
#include "sms.h"
#include "sms_attachment.h"

namespace {

// Which kind object serves a content type, and the selector it is asked with.
struct Route {
    void* BackupDevice::*field;
    int selector;
};

const Route kRoutes[] = {
    {&BackupDevice::callHistory, 0},         // kContentCallHistory
    {&BackupDevice::contacts, 0},            // kContentContacts
    {&BackupDevice::messages, 0},            // kContentMessages
    {&BackupDevice::messageAttachments, 0},  // kContentMessageAttachments
    {&BackupDevice::notes, 0},               // kContentNotes
    {&BackupDevice::safari, 0},              // kContentSafari
    {&BackupDevice::calendar, 1},            // kContentCalendar: ordinary events
    {&BackupDevice::calendar, 0},            // kContentReminders
    {&BackupDevice::voiceMemos, 0},          // kContentVoiceMemos
    {&BackupDevice::photos, 1},              // kContentCameraRoll: DCIM pictures
    {&BackupDevice::photos, 0},              // kContentPhotos
};

// Kinds are stored through their VoBase so that FreeBackupDevice can delete any of them.
void* Store(Kind* kind) { return static_cast<VoBase*>(kind); }
Kind* Load(void* stored) { return static_cast<Kind*>(static_cast<VoBase*>(stored)); }

void CreateKinds(BackupDevice* device) {
    CallHistory* callHistory = new CallHistory;
    Sms* sms = new Sms;
    Contact* contact = new Contact;
    callHistory->SetContact(contact);
    sms->SetContact(contact);
    device->callHistory = Store(callHistory);
    device->messages = Store(sms);
    device->contacts = Store(contact);
    device->calendar = Store(new Calendar);
    device->notes = Store(new Note);
    device->photos = Store(new Photo);
    device->safari = Store(new History);
    device->messageAttachments = Store(new SmsAttachment);
    device->voiceMemos = Store(new Recording);
}

}  // namespace

int32_t AnalyzeBackup(BackupDevice* device) {
    if (device == nullptr) return 0;
    if (device->manifestType == 1) {
        ManifestDb* reader = new ManifestDb;
        device->manifest = static_cast<VoBase*>(reader);
        CreateKinds(device);
        if (EncryptedBackup* encrypted = EncryptedBackup::Of(device)) {
            const std::string file = encrypted->ManifestDbFile();
            return !file.empty() && reader->ReadDb(device->backupPath, file.c_str()) ? 1 : 0;
        }
        return reader->ReadDb(device->backupPath) ? 1 : 0;
    }
    if (device->manifestType == 0) {
        Mbdb* reader = new Mbdb;
        device->manifest = static_cast<VoBase*>(reader);
        CreateKinds(device);
        const bool read = reader->ReadMBDB(device->backupPath);
        if (EncryptedBackup* encrypted = EncryptedBackup::Of(device)) encrypted->UseMbdb(*reader);
        return read ? 1 : 0;
    }
    return device->manifestType;
}

plist_t GetContentList(BackupDevice* device, iDeviceContentType type) {
    const unsigned index = static_cast<unsigned>(type);
    if (device == nullptr || index >= sizeof(kRoutes) / sizeof(kRoutes[0])) return nullptr;
    const Route& route = kRoutes[index];
    void* stored = device->*route.field;
    if (stored == nullptr) return nullptr;
    Kind* kind = Load(stored);
    if (!VoCheckAlive(kind)) return nullptr;
    return kind->FindContent(device, route.selector);
}
