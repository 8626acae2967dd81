#include "domain/domain_ark.h"

#include <cstdlib>

void** DomainArk::service = nullptr;
void (*DomainArk::cancelReading)(BackupDevice*) = &CancelBackupDevice;
void (*DomainArk::resumeReading)(BackupDevice*) = &ResumeBackupDevice;
char* (*DomainArk::contentProblem)(BackupDevice*, iDeviceContentType) = &GetContentProblem;

void DomainArk::InitArkService() { service = CreateDataRecoveryService(); }

void DomainArk::FreeArkService() { FreeiDeviceBackupService(service); }

namespace {

wxString FromLibrary(const char* text) {
    return text != nullptr ? wxString::FromUTF8(text) : wxString();
}

// Every Device, and through it libArk's list, lives until the process ends; windows that show
// them come and go.
std::vector<Device*>& KeptDevices() {
    static auto* kept = new std::vector<Device*>;
    return *kept;
}

}  // namespace

std::vector<Device*> DomainArk::GetBackupDevices() {
    std::vector<Device*> devices;
    if (service == nullptr) return devices;
    auto list = reinterpret_cast<ArkGetBackupDeviceListFn>(service[kArkSlotGetBackupDeviceList]);
    for (BackupDevice* record = list(); record != nullptr; record = record->next) {
        auto* device = new Device;
        device->backup = record;
        devices.push_back(device);
        KeptDevices().push_back(device);
        device->productName = FromLibrary(record->productName);
        device->productType = FromLibrary(record->productType);
        device->productVersion = FromLibrary(record->productVersion);
        device->uniqueIdentifier = FromLibrary(record->uniqueIdentifier);
        device->deviceName = FromLibrary(record->deviceName);
        device->lastBackupDate = FromLibrary(record->lastBackupDate);
        device->serialNumber = FromLibrary(record->serialNumber);
        device->isEncrypted = record->isEncrypted;
        device->readProblem = FromLibrary(record->readProblem);
    }
    return devices;
}

wxString DomainArk::GetBackupRootFolder() {
    char* folder = ::GetBackupRootFolder();
    const wxString result = FromLibrary(folder);
    std::free(folder);
    return result;
}
