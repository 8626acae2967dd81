#include "domain/backup_source.h"

#include <wx/intl.h>

#include <cstdlib>

#include "common/product.h"
#include "domain/domain_ark.h"

namespace {

const char kRootVariable[] = "QUILLMARK_BACKUP_ROOT";

bool RootChosenByUser() {
    const char* root = std::getenv(kRootVariable);
    return root != nullptr && *root != '\0';
}

}  // namespace

wxString DemoBackupFolder() {
    const wxString data = UserDataDirectory();
    return data.empty() ? wxString() : data + "/demo-backups";
}

std::vector<Device*> ListBackupDevices(BackupSource* source) {
    source->root = DomainArk::GetBackupRootFolder();
    source->demo.clear();
    std::vector<Device*> devices = DomainArk::GetBackupDevices();
    if (!devices.empty() || RootChosenByUser()) return devices;

    const wxString demo = DemoBackupFolder();
    if (demo.empty()) return devices;
    setenv(kRootVariable, demo.utf8_str(), 1);
    devices = DomainArk::GetBackupDevices();
    if (devices.empty()) {
        unsetenv(kRootVariable);
    } else {
        source->demo = demo;
    }
    return devices;
}

wxString DescribeBackupSource(const BackupSource& source, size_t listed) {
    if (!source.demo.empty()) {
        return wxString::Format(_("No backup in %s: showing the demo backups in %s."), source.root,
                                source.demo);
    }
    if (listed != 0) return wxString();
    if (source.root.empty()) {
        return _("No backup found: neither QUILLMARK_BACKUP_ROOT nor HOME is set.");
    }
    return wxString::Format(
        _("No backup found in %s. Set QUILLMARK_BACKUP_ROOT to list another folder."),
        source.root);
}
