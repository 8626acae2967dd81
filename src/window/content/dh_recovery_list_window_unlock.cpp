// Start Scan on an encrypted backup: the password dialog, the unlock job and its answer.
#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <memory>

#include "common/product.h"
#include "domain/domain_unlock.h"
#include "thread/dh_thread_event.h"
#include "window/content/dh_password_dialog.h"
#include "window/content/dh_recovery_list_window.h"

void DhRecoveryListWindow::AskPassword(Device* device) {
    DhPasswordDialog dialog(this, device->deviceName);
    if (dialog.ShowModal() != wxID_OK) return;  // Cancel leaves the list as it was
    auto* request = new UnlockRequest;
    request->device = device;
    request->handler = GetEventHandler();
    request->password = dialog.TakePassword();
    // Key derivation takes seconds by design; the page stays responsive but closed to input.
    m_unlockDisabler = std::make_unique<wxWindowDisabler>();
    m_unlockBusy =
        std::make_unique<wxBusyInfo>(wxBusyInfoFlags()
                                         .Parent(this)
                                         .Title(GetWholeProductAlias())
                                         .Text(_("Unlocking the backup, please wait...")));
    if (!m_unlockJobs.Start(&DomainUnlock::Unlock, request)) {
        delete request;
        m_unlockBusy.reset();
        m_unlockDisabler.reset();
        wxMessageBox(DomainUnlock::ProblemText(kUnlockNotStarted), GetWholeProductAlias(),
                     wxOK | wxCENTRE, this);
    }
}

void DhRecoveryListWindow::OnUnlockDone(wxThreadEvent& event) {
    std::unique_ptr<UnlockRequest> request(
        static_cast<UnlockRequest*>(static_cast<DhThreadEvent&>(event).m_data));
    m_unlockBusy.reset();
    m_unlockDisabler.reset();
    if (request == nullptr || request->device == nullptr) return;
    Device* device = request->device;
    if (request->result == 1) {
        device->unlocked = true;
        OpenDevice(device);
        return;
    }
    wxMessageBox(DomainUnlock::ProblemText(request->result), GetWholeProductAlias(),
                 wxOK | wxCENTRE, this);
    if (request->result == 0) AskPassword(device);
}
