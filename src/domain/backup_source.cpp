#include "domain/backup_source.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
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

namespace {

wxString RememberedFolderFile() {
    const wxString folder = UserConfigDirectory();
    return folder.empty() ? wxString() : folder + "/backup-folder.txt";
}

}  // namespace

wxString RememberedBackupFolder() {
    const wxString file = RememberedFolderFile();
    wxFFile in;
    wxString folder;
    if (file.empty() || !wxFileExists(file) || !in.Open(file, "r") || !in.ReadAll(&folder)) {
        return wxString();
    }
    return folder.Trim(true).Trim(false);
}

bool ChooseBackupFolder(const wxString& folder) {
    setenv(kRootVariable, folder.utf8_str(), 1);
    const wxString file = RememberedFolderFile();
    if (file.empty()) return false;
    wxFileName::Mkdir(wxFileName(file).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile out;
    return out.Open(file, "w") && out.Write(folder) && out.Close();
}

std::vector<Device*> ListBackupDevices(BackupSource* source) {
    if (!RootChosenByUser()) {
        const wxString chosen = RememberedBackupFolder();
        if (!chosen.empty()) setenv(kRootVariable, chosen.utf8_str(), 1);
    }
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
