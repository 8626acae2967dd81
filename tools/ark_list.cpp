// Lists the backups that libArk finds, with each backup's fields, and says where it looked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libark.h"

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

std::string WhereLooked() {
    // Reports QUILLMARK_BACKUP_ROOT, else MobileSync/Backup under XDG_DATA_HOME, else the same
    // under HOME's .local/share; a variable set to an empty string counts as unset. The result is
    // only printed, since list() takes no folder.
    if (const char* root = std::getenv("QUILLMARK_BACKUP_ROOT"); root != nullptr && *root != '\0') {
        return std::string(root) + " (QUILLMARK_BACKUP_ROOT)";
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return std::string(data) + "/MobileSync/Backup/ (XDG_DATA_HOME)";
    }
    // With HOME unset the printed path begins at "/".
    return std::string(OrEmpty(std::getenv("HOME"))) + "/.local/share/MobileSync/Backup/";
}

void PrintDevice(int number, const BackupDevice* device) {
    std::printf("Backup %d: %s\n", number, OrEmpty(device->backupPath));
    std::printf("  Device name:     %s\n", OrEmpty(device->deviceName));
    std::printf("  Product name:    %s\n", OrEmpty(device->productName));
    std::printf("  Product type:    %s\n", OrEmpty(device->productType));
    std::printf("  iOS version:     %s\n", OrEmpty(device->productVersion));
    std::printf("  Last backup:     %s\n", OrEmpty(device->lastBackupDate));
    std::printf("  Serial number:   %s\n", OrEmpty(device->serialNumber));
    std::printf("  Identifier:      %s\n", OrEmpty(device->uniqueIdentifier));
    // Manifest type 0 is shown as Manifest.mbdb and any other value as Manifest.db.
    std::printf("  Manifest:        %s\n", device->manifestType == 0 ? "Manifest.mbdb" : "Manifest.db");
    std::printf("  Encrypted:       %s\n", device->isEncrypted ? "yes" : "no");
}

}  // namespace

int main() {
    // The service is a table of untyped pointers; entries are fetched by slot number and cast to
    // their function types before use.
    void** service = CreateDataRecoveryService();
    if (service == nullptr) {
        std::fprintf(stderr, "libArk could not create its service table\n");
        return 1;
    }
    auto list = reinterpret_cast<ArkGetBackupDeviceListFn>(service[kArkSlotGetBackupDeviceList]);
    auto release = reinterpret_cast<ArkFreeBackupDeviceFn>(service[kArkSlotFreeBackupDevice]);

    std::printf("Looked for backups in %s\n", WhereLooked().c_str());
    // The devices come back as a chain linked through next; the loop stops at a null link, so a
    // null head prints nothing and leaves the count at 0.
    BackupDevice* head = list();
    int count = 0;
    for (const BackupDevice* device = head; device != nullptr; device = device->next) {
        PrintDevice(++count, device);
    }
    // The noun takes "s" for every count but 1, including 0.
    std::printf("%d backup%s found\n", count, count == 1 ? "" : "s");
    // The whole chain goes back through its head in one call, and only then is the service table
    // that supplied release freed.
    release(head);
    FreeiDeviceBackupService(service);
    return 0;
}
