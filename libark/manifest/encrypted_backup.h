#ifndef LIBARK_MANIFEST_ENCRYPTED_BACKUP_H
#define LIBARK_MANIFEST_ENCRYPTED_BACKUP_H

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "encrypted_file.h"
#include "keybag.h"
#include "libark.h"
#include "sqlite_db.h"

class Mbdb;

// Some desktop backups of encrypted devices lack "IsEncrypted": their Manifest.db is then not an
// SQLite file while Manifest.plist carries a keybag.
bool HasEncryptedManifestDb(const std::string& backupPath, plist_t manifestPlist);

// An unlocked encrypted backup: its class keys and the private folder where the plaintext of its
// files is written, one file at a time and only when asked for. Every file lands under its file
// key, so a path handed out once stays the path of that file for the whole run, even after the
// folder was removed (Close) and made again. Safe to use from several threads.
class EncryptedBackup {
public:
    // Unlocks device with password and keeps the result for the device's later reads; replaces an
    // earlier unlock. A backup that is not encrypted needs nothing and yields kUnlockDone.
    static int32_t Unlock(BackupDevice* device, const char* password);

    // The unlocked state of device, or null when it is plain or not unlocked.
    static EncryptedBackup* Of(const BackupDevice* device);
    // Drops the unlocked state of device with its private folder (the record is being freed).
    static void Forget(const BackupDevice* device);

    // The Manifest.db to read: the decrypted copy, or the backup's own when it was never
    // encrypted. "" when it cannot be had.
    std::string ManifestDbFile();
    // Takes the per-file keys of a legacy manifest, which carries them in its records.
    void UseMbdb(Mbdb& reader);

    // The private folder (it may have been removed by Close; Materialize makes it again).
    const std::string& Folder() const { return folder_; }
    // Where the plaintext of the file with key goes; nothing is written.
    std::string PlainPathOf(const std::string& key) const { return folder_ + "/" + key; }
    // Plaintext length of the file with key; 0 when the backup lacks it or it cannot be
    // decrypted.
    uint64_t PlainSizeOf(const std::string& key);
    // Writes the plaintext of the file with key unless it is there, and keeps it until Close (a
    // kind's databases); true when it is readable.
    bool Materialize(const std::string& key);
    // For a path that PlainPathOf handed out (false for any other path): writes its plaintext
    // unless it is there and holds it until as many ReleasePath calls; true when it is readable.
    bool HoldPath(const std::string& path);
    // Ends one hold of path; the plaintext of a file nobody holds any more is removed at once, so
    // that pictures shown or recovered one by one never pile up in the private folder.
    void ReleasePath(const std::string& path);
    // Removes the private folder and everything in it; later reads write the files again.
    void Close();

    ~EncryptedBackup();

private:
    EncryptedBackup() = default;

    int32_t PrepareManifest(plist_t manifestPlist);
    bool DecryptManifestDbLocked();
    bool LookUpLocked(const std::string& key, FileKeyInfo* info);
    bool MaterializeLocked(const std::string& key);
    // The file key of a path under the private folder, or "".
    std::string KeyOfPath(const std::string& path) const;
    std::string CipherPathOf(const std::string& key) const;

    std::mutex mutex_;
    std::string backupPath_;
    int32_t manifestType_ = 0;
    Keybag keybag_;
    std::string folder_;
    bool manifestEncrypted_ = false;
    FileKeyInfo manifestKey_;
    SqliteDb manifestDb_;
    sqlite3_stmt* fileQuery_ = nullptr;  // prepared once: every picture of a kind is looked up
    std::map<std::string, FileKeyInfo> mbdbKeys_;
    std::set<std::string> pinned_;      // keys kept until Close
    std::map<std::string, int> holds_;  // key -> holds of the program
};

#endif
