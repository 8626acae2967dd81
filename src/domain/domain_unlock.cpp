/*
 * Runs an encrypted backup's unlock as a thread job and returns its request through a queued
 * event, turns unlock results into messages, and scopes the plaintext of single backup files. A
 * PlainFileUse prepares its file when made and releases it when destroyed, but only if preparing
 * succeeded.
 */
#include "domain/domain_unlock.h"

#include <wx/intl.h>

#include <cstring>

#include "domain/device.h"
#include "thread/dh_thread_event.h"

UnlockRequest::~UnlockRequest() {
    if (!password.empty()) explicit_bzero(&password[0], password.size());
}

void DomainUnlock::Unlock(void* argument) {
    auto* request = static_cast<UnlockRequest*>(argument);
    BackupDevice* backup = request->device != nullptr ? request->device->backup : nullptr;
    request->result = UnlockBackupDevice(backup, request->password.c_str());
    // The password is wiped right after use, so it does not stay in memory while the event waits
    // in the queue for its receiver.
    explicit_bzero(&request->password[0], request->password.size());
    request->password.clear();
    auto* event = new DhThreadEvent(wxEVT_THREAD, kThreadEventUnlockDone);
    event->m_data = request;
    // With no handler, nothing would ever delete the request, so the job frees it and the unused
    // event here.
    if (request->handler == nullptr) {
        delete request;
        delete event;
        return;
    }
    request->handler->QueueEvent(event);
}

wxString DomainUnlock::ProblemText(int32_t result) {
    switch (result) {
        case 0:
            return _("The password is wrong. Please try again.");
        case -1:
            return _("This backup cannot be unlocked: its keys are damaged.");
        case -2:
            return _(
                "This backup cannot be unlocked: its keys are stored in a way this version "
                "does not know.");
        case -3:
            return _(
                "This backup cannot be unlocked: there is no private folder for its "
                "decrypted files.");
        default:
            return _("This backup cannot be unlocked.");
    }
}

PlainFileUse::PlainFileUse(BackupDevice* backup, const wxString& path)
    : backup_(backup), path_(path.utf8_string()) {
    if (backup_ == nullptr || backup_->isEncrypted == 0) return;
    // Only a result of exactly 1 makes the file held and readable. Any other result leaves it
    // unreadable with nothing to release, while a plain or null backup keeps the default readable
    // state.
    held_ = PrepareBackupFile(backup_, path_.c_str()) == 1;
    readable_ = held_;
}

PlainFileUse::~PlainFileUse() {
    if (held_) ReleaseBackupFile(backup_, path_.c_str());
}

void DomainUnlock::CloseFiles(BackupDevice* backup) {
    if (backup != nullptr) CloseBackupFiles(backup);
}
