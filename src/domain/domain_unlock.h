#ifndef QUILLMARK_DOMAIN_DOMAIN_UNLOCK_H
#define QUILLMARK_DOMAIN_DOMAIN_UNLOCK_H

#include <wx/string.h>

#include <string>

#include "libark.h"

class Device;
class wxEvtHandler;

// Not an answer of libArk: the unlock job could not be started.
constexpr int32_t kUnlockNotStarted = -100;

// Argument and result of the unlock job; the receiver of its event deletes it.
struct UnlockRequest {
    Device* device = nullptr;
    wxEvtHandler* handler = nullptr;
    std::string password;  // UTF-8; wiped by the job
    int32_t result = 0;    // what libArk answered
    ~UnlockRequest();
};

// Encrypted backups in the program: unlocking them off the window thread, and making the files
// their records name readable before they are opened.
class DomainUnlock {
public:
    // TaskThread job: unlocks the request's backup with its password (several seconds by design:
    // the device asks for millions of key-derivation rounds), wipes the password and queues a
    // wxEVT_THREAD event kThreadEventUnlockDone carrying the request on its handler.
    static void Unlock(void* request);

    // The message for an unlock result other than 1.
    static wxString ProblemText(int32_t result);

    // Removes the plaintext of backup's files when the backup is closed.
    static void CloseFiles(BackupDevice* backup);
};

// Keeps the file behind a record's path readable while it lives: an encrypted backup's file is
// decrypted when the object is made and its plaintext removed when the last user is done, so
// pictures shown or recovered by the thousand never pile up in the private folder. Files of a
// plain backup (or of a null one) are read where they are.
class PlainFileUse {
public:
    PlainFileUse(BackupDevice* backup, const wxString& path);
    ~PlainFileUse();
    PlainFileUse(const PlainFileUse&) = delete;
    PlainFileUse& operator=(const PlainFileUse&) = delete;

    bool IsReadable() const { return readable_; }

private:
    BackupDevice* backup_;
    std::string path_;
    bool held_ = false;
    bool readable_ = true;
};

#endif
