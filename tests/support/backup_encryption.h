#ifndef QUILLMARK_TESTS_SUPPORT_BACKUP_ENCRYPTION_H
#define QUILLMARK_TESTS_SUPPORT_BACKUP_ENCRYPTION_H

// Encrypts a synthetic backup the way devices do, through libgcrypt: a backup keybag protected
// by a chosen password (low iteration counts keep tests fast), per-file keys wrapped with class
// keys, files and Manifest.db in AES-256-CBC with a zero IV.

#include <cstdint>
#include <string>
#include <vector>

#include "plist_files.h"

namespace testsupport {

struct KeybagOptions {
    std::string password = "test123";
    uint32_t iterations = 3;    // ITER, the SHA-1 stage
    bool withDpsl = true;       // iOS 10.2 and later add a SHA-256 stage
    uint32_t dpIterations = 5;  // DPIC
    uint32_t version = 4;       // VERS
    // Protection classes in the bag, all wrapped by the password (WRAP 3).
    std::vector<uint32_t> classes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Classes whose key only the device can unwrap (WRAP 1): their files stay unreadable.
    std::vector<uint32_t> deviceOnlyClasses;
    uint32_t manifestClass = 3;  // class of the ManifestKey
};

class BackupEncryption {
public:
    explicit BackupEncryption(KeybagOptions options = KeybagOptions());
    ~BackupEncryption();
    BackupEncryption(const BackupEncryption&) = delete;
    BackupEncryption& operator=(const BackupEncryption&) = delete;

    const KeybagOptions& Options() const { return options_; }

    // The "BackupKeyBag" value.
    std::string Keybag() const;
    // Adds "IsEncrypted", "BackupKeyBag" and, with a manifest key, "ManifestKey".
    void AddTo(PlistDict& manifest, bool withManifestKey = true) const;

    // Encrypts plain for a file of protectionClass with a fresh file key; *keyBlob receives the
    // 4-byte little-endian class and the wrapped file key, as both manifests store it.
    std::string EncryptFile(const std::string& plain, uint32_t protectionClass,
                            std::string* keyBlob, bool pkcs7 = true) const;
    // Encrypts Manifest.db's bytes with the manifest key; without pkcs7 the bytes must already
    // be a multiple of 16 long (SQLite pages are).
    std::string EncryptManifestDb(const std::string& plain, bool pkcs7) const;

    // The keyed archive of a Manifest.db "file" column for an encrypted file.
    static std::string ArchivedFile(uint32_t protectionClass, const std::string& keyBlob,
                                    uint64_t size);

private:
    std::string ClassKeyOf(uint32_t protectionClass) const;
    std::string PasswordKey() const;

    KeybagOptions options_;
    std::string salt_, dpsl_;
    std::vector<std::pair<uint32_t, std::string>> classKeys_;
    std::string manifestKey_;
};

// libgcrypt primitives the writer is made of, also checked against published vectors.
std::string Pbkdf2Sha1(const std::string& password, const std::string& salt, unsigned long rounds,
                       size_t size);
std::string Pbkdf2Sha256(const std::string& password, const std::string& salt, unsigned long rounds,
                         size_t size);
std::string AesKeyWrap(const std::string& kek, const std::string& key);
std::string AesCbcEncrypt(const std::string& key, const std::string& plain, bool pkcs7);
std::string RandomBytes(size_t size);

}  // namespace testsupport

#endif
