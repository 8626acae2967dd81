#include "discovery.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backup_root.h"
#include "date_text.h"
#include "encrypted_backup.h"
#include "device_state.h"
#include "plist_util.h"
#include "read_problem.h"
#include "string_util.h"
#include "vo_base.h"
#include "vo_tool.h"

namespace {

// Sets *field to a copy of the dictionary's string under key, leaving it alone when the key is
// absent or not a string. With onlyIfUnset, a field that already holds a value (even "") stays.
void StoreString(plist_t dict, const char* key, char** field, bool onlyIfUnset) {
    if (onlyIfUnset && *field != nullptr) return;
    char* value = CopyPlistDictString(dict, key);
    if (value == nullptr) return;
    std::free(*field);
    *field = IsValidUtf8(value) ? value : strdup(ValidUtf8(value).c_str());
    if (*field != value) std::free(value);
}

// The dictionary at the top of a list in the backup folder; a list that is refused (too large,
// nested too deeply) is named in the device's readProblem.
plist_t ReadDictionary(BackupDevice* device, const std::string& path) {
    const char* problem = nullptr;
    plist_t root = ReadPlist(path.c_str(), &problem);
    if (problem != nullptr) AddReadProblem(device, CouldNotRead(path, problem));
    if (root != nullptr && plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return nullptr;
    }
    return root;
}

void StoreInfoPlist(BackupDevice* device, plist_t info) {
    StoreString(info, "Device Name", &device->deviceName, false);
    StoreString(info, "Serial Number", &device->serialNumber, false);
    StoreString(info, "Product Name", &device->productName, false);
    StoreString(info, "Product Type", &device->productType, false);
    StoreString(info, "Product Version", &device->productVersion, false);
    StoreString(info, "Unique Identifier", &device->uniqueIdentifier, false);
    int32_t seconds = 0;
    // libplist gives every date, binary or XML, in seconds since 2001.
    if (GetPlistDictDate(info, "Last Backup Date", &seconds)) {
        std::free(device->lastBackupDate);
        device->lastBackupDate = Convert2001GMTtoDate(seconds);
    }
}

void StoreManifestPlist(BackupDevice* device, plist_t manifest) {
    plist_t encrypted = plist_dict_get_item(manifest, "IsEncrypted");
    if (encrypted != nullptr && plist_get_node_type(encrypted) == PLIST_BOOLEAN) {
        uint8_t flag = 0;
        plist_get_bool_val(encrypted, &flag);
        device->isEncrypted = flag ? 1 : 0;
    }
    if (device->isEncrypted == 0 && device->manifestType == 1 &&
        HasEncryptedManifestDb(device->backupPath, manifest)) {
        device->isEncrypted = 1;
    }
    int32_t seconds = 0;
    const bool dateMissing = device->lastBackupDate == nullptr || *device->lastBackupDate == '\0';
    if (dateMissing && GetPlistDictDate(manifest, "Date", &seconds)) {
        std::free(device->lastBackupDate);
        device->lastBackupDate = Convert2001GMTtoDate(seconds);
    }
    plist_t lockdown = plist_dict_get_item(manifest, "Lockdown");
    if (lockdown == nullptr || plist_get_node_type(lockdown) != PLIST_DICT) return;
    StoreString(lockdown, "DeviceName", &device->deviceName, true);
    StoreString(lockdown, "SerialNumber", &device->serialNumber, true);
    StoreString(lockdown, "ProductType", &device->productType, true);
    StoreString(lockdown, "UniqueDeviceID", &device->uniqueIdentifier, true);
    StoreString(lockdown, "ProductVersion", &device->productVersion, true);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of the backup root that cannot be looked into is still a backup the user should
// hear about, not one that silently vanishes.
bool IsUnreadableFolder(const std::string& path) {
    return access(path.c_str(), R_OK | X_OK) != 0 && errno == EACCES;
}

BackupDevice* UnreadableBackupDevice(const std::string& folderPath) {
    BackupDevice* device = static_cast<BackupDevice*>(VO_MALLOC(sizeof(BackupDevice)));
    if (device == nullptr) return nullptr;
    device->backupPath = strdup(folderPath.c_str());
    // Which manifest it holds cannot be seen; analysis then fails and says why.
    device->manifestType = 1;
    AddReadProblem(
        device, "backup folder could not be read: " + std::string(readproblem::kPermissionDenied));
    return device;
}

void DeleteObject(void* object) { delete static_cast<VoBase*>(object); }

}  // namespace

void StoreBackupDeviceInfo(BackupDevice* device) {
    const std::string folder = device->backupPath;
    if (plist_t info = ReadDictionary(device, folder + "Info.plist")) {
        StoreInfoPlist(device, info);
        plist_free(info);
    }
    if (plist_t manifest = ReadDictionary(device, folder + "Manifest.plist")) {
        StoreManifestPlist(device, manifest);
        plist_free(manifest);
    }
}

BackupDevice* NewBackupDevice(const char* folderPath) {
    const std::string folder = folderPath;
    int32_t manifestType = 0;
    if (VOIsFileExists((folder + "Manifest.mbdb").c_str())) {
        manifestType = 0;
    } else if (VOIsFileExists((folder + "Manifest.db").c_str())) {
        manifestType = 1;
    } else {
        return nullptr;
    }
    BackupDevice* device = static_cast<BackupDevice*>(VO_MALLOC(sizeof(BackupDevice)));
    if (device == nullptr) return nullptr;
    device->backupPath = strdup(folderPath);
    device->manifestType = manifestType;
    return device;
}

BackupDevice* GetBackupDeviceList() {
    const std::string root = GetBackupRoot();
    DIR* dir = root.empty() ? nullptr : opendir(root.c_str());
    if (dir == nullptr) return nullptr;
    BackupDevice* head = nullptr;
    BackupDevice** tail = &head;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string entryPath = root + name;
        if (!IsDirectory(entryPath)) continue;
        BackupDevice* device = nullptr;
        if (IsUnreadableFolder(entryPath)) {
            device = UnreadableBackupDevice(entryPath + "/");
        } else if ((device = NewBackupDevice((entryPath + "/").c_str())) != nullptr) {
            StoreBackupDeviceInfo(device);
        }
        if (device == nullptr) continue;
        *tail = device;
        tail = &device->next;
    }
    closedir(dir);
    return head;
}

void AddReadProblem(BackupDevice* device, const std::string& problem) {
    std::string joined = device->readProblem != nullptr ? device->readProblem : "";
    if (!joined.empty()) joined += "; ";
    joined += problem;
    std::free(device->readProblem);
    device->readProblem = strdup(joined.c_str());
}

void FreeBackupDevice(BackupDevice* head) {
    while (head != nullptr) {
        BackupDevice* next = head->next;
        char* strings[] = {head->deviceName,       head->lastBackupDate, head->serialNumber,
                           head->productName,      head->productType,    head->productVersion,
                           head->uniqueIdentifier, head->backupPath,     head->readProblem};
        for (char* text : strings) std::free(text);
        // The contacts object is shared by call history and messages but owned by its own field.
        void* objects[] = {head->manifest, head->callHistory,        head->contacts,
                           head->messages, head->messageAttachments, head->notes,
                           head->safari,   head->calendar,           head->voiceMemos,
                           head->photos};
        for (void* object : objects) DeleteObject(object);
        EncryptedBackup::Forget(head);
        DeviceState::Forget(head);
        VO_FREE(head);
        head = next;
    }
}
