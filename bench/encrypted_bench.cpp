// Encrypted against plain backups, through libArk's entry points and the program's export:
//  1. from the password to the Messages kind (the records behind its first 50 rows) on the large
//     benchmark backup and its encrypted copy (make_large_backup ROOT PASSWORD), with the key
//     derivation reported on its own;
//  2. Recover of pictures from an encrypted backup (each decrypted on demand, then copied) against
//     cp of the same plain files.
//   encrypted_bench ROOT PASSWORD [pictures megabytes]
// The private folder of decrypted files goes to a work folder on disk, like the copies.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "backup_encryption.h"
#include "domain/device.h"
#include "domain/domain_export.h"
#include "domain/export_obj.h"
#include "domain/kind_records.h"
#include "libark.h"
#include "photos_fixture.h"
#include "plist_files.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

// Runs work once and returns its wall time in seconds on the steady clock, so changes to the
// system clock cannot skew a figure.
double Seconds(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The listed record of folder (ending in "/") from a fresh device list of its parent; the list
// lives until the process ends, as in the program.
BackupDevice* Listed(void** table, const std::string& folder) {
    // Searching for the last slash from size() - 2 skips the trailing one, so "/r/large/" gives
    // the parent "/r/". The folder must end in "/" and have a parent slash.
    const std::string parent = folder.substr(0, folder.find_last_of('/', folder.size() - 2) + 1);
    setenv("QUILLMARK_BACKUP_ROOT", parent.c_str(), 1);
    auto list = reinterpret_cast<ArkGetBackupDeviceListFn>(table[kArkSlotGetBackupDeviceList]);
    // Matches backupPath against folder exactly, trailing slash included, and returns nullptr when
    // no listed backup has that path.
    for (BackupDevice* device = list(); device != nullptr; device = device->next) {
        if (folder == device->backupPath) return device;
    }
    return nullptr;
}

// Takes ownership of content and frees it after counting; a null list counts as 0 items.
uint32_t Items(plist_t content) {
    const uint32_t items = content != nullptr ? plist_array_get_size(content) : 0;
    plist_free(content);
    return items;
}

// Returns 0, or 1 when either backup is not listed or the unlock answers are not 0 for the wrong
// password and 1 for the right one. Both unlock results are checked only after all of the timing
// is done.
int MessagesPart(const std::string& root, const char* password, const std::string& work) {
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    void** table = CreateDataRecoveryService();
    auto analyze = reinterpret_cast<ArkAnalyzeBackupFn>(table[kArkSlotAnalyzeBackup]);
    auto content = reinterpret_cast<ArkGetContentListFn>(table[kArkSlotGetContentList]);
    BackupDevice* plain = Listed(table, root + "large/");
    BackupDevice* locked = Listed(table, root + "large-encrypted/");
    if (plain == nullptr || locked == nullptr) {
        std::fprintf(stderr, "run make_large_backup %s PASSWORD first\n", root.c_str());
        return 1;
    }
    // The plain backup goes first, so its analysis and Messages reading set the baseline for the
    // encrypted copy.
    uint32_t plainItems = 0, lockedItems = 0;
    const double plainTook = Seconds([&] {
        analyze(plain);
        plainItems = Items(content(plain, kContentMessages));
    });
    // A wrong password costs the derivation and one failed unwrap: the derivation alone.
    int32_t wrong = 0;
    // The wrong password is tried first. Its time stands for the key derivation, which the later
    // unlock with the right password pays again.
    const double derivation =
        Seconds([&] { wrong = UnlockBackupDevice(locked, "not the password"); });
    int32_t unlocked = 0;
    const double unlock = Seconds([&] { unlocked = UnlockBackupDevice(locked, password); });
    double analysis = 0;
    const double messages = Seconds([&] {
        // The analysis is timed inside the Messages figure, so it is reported as part of that
        // figure rather than added to it.
        analysis = Seconds([&] { analyze(locked); });
        lockedItems = Items(content(locked, kContentMessages));
    });
    if (wrong != 0 || unlocked != 1) {
        std::fprintf(stderr, "unlock answered %d and %d\n", wrong, unlocked);
        return 1;
    }
    // The derivation is taken out of the unlock. For example, an unlock of 12.0 s, a derivation of
    // 11.5 s and 3.0 s for Messages give 3.5 s.
    const double lockedTook = unlock - derivation + messages;
    std::printf("key derivation (PBKDF2-SHA256 x10,000,000 + SHA1 x10,000): %.2f s\n", derivation);
    std::printf(
        "unlock with the password (derivation, class keys, Manifest.db decrypted): %.2f s\n",
        unlock);
    std::printf("plain:     analysis + Messages (%u conversations): %.2f s\n", plainItems,
                plainTook);
    std::printf(
        "encrypted: unlock without derivation, analysis (%.2f s of it), Messages (%u): %.2f s\n",
        analysis, lockedItems, lockedTook);
    std::printf("encrypted / plain, derivation apart: %.2fx; with it: %.2fx\n",
                lockedTook / plainTook, (lockedTook + derivation) / plainTook);
    // The largest media kind: every picture's plain size is looked up in the manifest.
    uint32_t plainPictures = 0, lockedPictures = 0;
    // Both backups are already analyzed here, so these figures cover only the camera roll reading.
    const double plainPhotos =
        Seconds([&] { plainPictures = Items(content(plain, kContentCameraRoll)); });
    const double lockedPhotos =
        Seconds([&] { lockedPictures = Items(content(locked, kContentCameraRoll)); });
    std::printf("camera roll: plain %u pictures %.2f s, encrypted %u pictures %.2f s (%.2fx)\n",
                plainPictures, plainPhotos, lockedPictures, lockedPhotos,
                lockedPhotos / plainPhotos);
    // Only the encrypted device's files are closed; the process ends soon after, since RunAlone
    // runs this in a child.
    CloseBackupFiles(locked);
    return 0;
}

// Builds the encrypted "pictures" backup under root, and under root + "plain/" the same bytes as
// ordinary files for cp to copy. Photos.sqlite lists every picture.
void WritePictures(const std::string& root, int pictures, int megabytes) {
    mkdir(root.c_str(), 0755);
    BackupEncryption encryption;  // low iteration counts: the copy is measured, not the unlock
    BackupBuilder backup(root, "pictures", ManifestFormat::kDb);
    PlistDict manifest;
    encryption.AddTo(manifest);
    backup.WriteManifestPlist(manifest);
    // Encrypt is called after the manifest plist is written and before any file is added.
    backup.Encrypt(&encryption);
    const std::string plainFolder = root + "plain/";
    mkdir(plainFolder.c_str(), 0755);
    // A buffer of megabytes << 20 bytes: 3 MB gives 3,145,728 bytes.
    std::string bytes(static_cast<size_t>(megabytes) << 20, '\0');
    std::vector<PhotoRow> rows;
    for (int i = 0; i < pictures; ++i) {
        // One byte in every 4096 takes the low byte of i + b, so each picture's bytes differ. For
        // i = 1 and b = 4096 that byte is 1.
        for (size_t b = 0; b < bytes.size(); b += 4096) bytes[b] = static_cast<char>(i + b);
        const std::string name = "IMG_" + std::to_string(10000 + i) + ".JPG";
        // The row's directory and name match the backup path Media/DCIM/100APPLE/NAME.
        rows.push_back({std::string("DCIM/100APPLE"), name});
        backup.AddFile("CameraRollDomain", "Media/DCIM/100APPLE/" + name, bytes);
        WriteFile(plainFolder + name, bytes);
    }
    WritePhotosDb(root + "Photos.sqlite", rows);
    backup.AddFileFrom("CameraRollDomain", "Media/PhotoData/Photos.sqlite", root + "Photos.sqlite");
    backup.Finish();
}

// Unlocks the pictures backup, turns its camera roll list into the program's records, and times an
// export of all of them against cp. privateBase becomes XDG_RUNTIME_DIR; where only labels the
// printed line.
int PicturesPart(const std::string& work, const std::string& privateBase, const char* where) {
    setenv("XDG_RUNTIME_DIR", privateBase.c_str(), 1);
    const std::string root = work + "/backups/";
    void** table = CreateDataRecoveryService();
    BackupDevice* device = Listed(table, root + "pictures/");
    // Returns 1 when the backup is not listed or does not unlock with this literal.
    if (device == nullptr || UnlockBackupDevice(device, "test123") != 1) return 1;
    reinterpret_cast<ArkAnalyzeBackupFn>(table[kArkSlotAnalyzeBackup])(device);
    plist_t items = reinterpret_cast<ArkGetContentListFn>(table[kArkSlotGetContentList])(
        device, kContentCameraRoll);
    Device records;  // the program's record of the backup, as the kind page fills it
    records.backup = device;
    records.cameraRoll = std::make_unique<PhotoList>();
    PhotoList& list = *records.cameraRoll;
    // Each item's "path" and "file_name" strings are copied into a Photo, and the strings libplist
    // returned are freed.
    for (uint32_t i = 0; items != nullptr && i < plist_array_get_size(items); ++i) {
        plist_t item = plist_array_get_item(items, i);
        char* path = nullptr;
        char* name = nullptr;
        plist_get_string_val(plist_dict_get_item(item, "path"), &path);
        plist_get_string_val(plist_dict_get_item(item, "file_name"), &name);
        auto* photo = new Photo;
        photo->path = wxString::FromUTF8(path);
        photo->file_name = wxString::FromUTF8(name);
        list.emplace_back(photo);
        free(path);
        free(name);
    }
    plist_free(items);
    const std::string out = work + "/out", cpOut = work + "/cp";
    // Old output folders are removed and sync is run, so the writes of earlier steps are not
    // counted in the timed copies.
    std::system(("rm -rf " + out + " " + cpOut).c_str());
    mkdir(out.c_str(), 0755);
    mkdir(cpOut.c_str(), 0755);
    std::system("sync");
    // The picture size is read back from the first plain file, so the list must hold at least one
    // picture.
    const int megabytes = static_cast<int>(
        testsupport::ReadFile(root + "plain/" + list[0]->file_name.utf8_string()).size() >> 20);
    auto* obj = new ExportObj;
    obj->output_dir = out;
    obj->kind = TreeCtrlIcon_CameraRoll;
    obj->device = &records;
    // Every row index from 0 to count - 1 is listed, so the export covers every picture.
    for (size_t i = 0; i < list.size(); ++i) obj->rows.push_back(static_cast<int>(i));
    // Every picture is decrypted, copied, and its plaintext removed.
    const double recover = Seconds([&] {
        DomainExport::ExportData(obj);
        std::system("sync");
    });
    // Decryption alone, into the private folder, without the copy.
    const double decryption = Seconds([&] {
        for (const auto& photo : list)
            PrepareBackupFile(device, photo->path.utf8_string().c_str());
    });
    for (const auto& photo : list) ReleaseBackupFile(device, photo->path.utf8_string().c_str());
    const double cp = Seconds([&] {
        std::system(("cp " + root + "plain/* " + cpOut + "/").c_str());
        std::system("sync");
    });
    // Total megabytes: 2000 pictures x 3 MB give 6000 MB. cp / recover above 1 means Recover was
    // faster than cp.
    const double total = static_cast<double>(list.size()) * megabytes;
    std::printf(
        "decrypted files %s; Recover of %zu encrypted pictures x %d MB: %.2f s (%.0f MB/s), "
        "%.2fx the speed of cp (%.2f s, %.0f MB/s); decryption alone %.2f s\n",
        where, list.size(), megabytes, recover, total / recover, cp / recover, cp, total / cp,
        decryption);
    CloseBackupFiles(device);
    return 0;
}

// Runs part in a forked child and returns its exit code, or 1 when the child did not exit
// normally. Each part gets a fresh process, so the device lists Listed keeps never build up across
// parts. stdout is flushed first so buffered text is not printed twice.
template <typename Part>
int RunAlone(Part part) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) std::exit(part());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Either just ROOT and PASSWORD, or both picture count and size; 2000 pictures of 3 MB each by
    // default.
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s ROOT PASSWORD [pictures megabytes]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    const int pictures = argc == 5 ? std::atoi(argv[3]) : 2000;
    const int megabytes = argc == 5 ? std::atoi(argv[4]) : 3;
    // program must outlive the toolkit, since argv[0] now points into it.
    std::string program = std::string(QUILLMARK_STAGE_DIR) + "/encrypted_bench";
    argv[0] = &program[0];
    wxInitializer toolkit(argc, argv);
    // mkdtemp replaces the X's in place, so work then holds the real folder name.
    std::string work = "/var/tmp/quillmark-encrypted-bench-XXXXXX";
    if (mkdtemp(&work[0]) == nullptr) return 1;
    // Exit codes are ORed, so any part that fails makes the program return nonzero.
    int failed = RunAlone([&] { return MessagesPart(root, argv[2], work); });
    WritePictures(work + "/backups/", pictures, megabytes);
    failed |= RunAlone([&] { return PicturesPart(work, work, "on disk"); });
    // A desktop session's $XDG_RUNTIME_DIR is a memory file system.
    std::string shm = "/dev/shm/quillmark-encrypted-bench-XXXXXX";
    // The memory run is skipped when its folder cannot be made.
    if (mkdtemp(&shm[0]) != nullptr) {
        failed |= RunAlone([&] { return PicturesPart(work, shm, "in memory (tmpfs)"); });
        std::system(("rm -rf " + shm).c_str());
    }
    std::system(("rm -rf " + work).c_str());
    return failed;
}
