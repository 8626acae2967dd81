#ifndef LIBARK_MANIFEST_KEYBAG_H
#define LIBARK_MANIFEST_KEYBAG_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "crypto.h"

// What unlocking a backup comes to; the values are those UnlockBackupDevice returns.
enum UnlockResult : int32_t {
    kUnlockDone = 1,
    kUnlockWrongPassword = 0,
    kUnlockDamaged = -1,        // the keybag or the encrypted manifest is cut short or corrupt
    kUnlockUnknownLayout = -2,  // well formed, but not a layout this reader knows
    kUnlockNoPrivateFolder = -3,
};

// The backup keybag of Manifest.plist ("BackupKeyBag"): 4-byte tag, 4-byte big-endian length
// and value records. The first UUID belongs to the bag itself; each later UUID starts the record
// of one protection class. Unlocking with the password unwraps every class key that the
// password protects (WRAP bit 2); which classes exist is read from the bag, never assumed.
class Keybag {
public:
    // kUnlockDone when the bag was understood, else kUnlockDamaged or kUnlockUnknownLayout.
    int32_t Parse(const uint8_t* data, size_t size);

    // Derives the password key (PBKDF2-SHA256 over DPSL/DPIC when the bag has them, then
    // PBKDF2-SHA1 over SALT/ITER) and unwraps the class keys. The derived key is wiped before
    // returning; the class keys stay in secure memory until the bag is destroyed.
    int32_t Unlock(const char* password);

    // Unwraps a per-file key (40 bytes wrapped) with the key of its protection class into out.
    // False when the class key is missing or the unwrap fails.
    bool UnwrapFileKey(uint32_t protectionClass, const uint8_t* wrapped, size_t size,
                       SecretBytes* out) const;

    bool HasClassKey(uint32_t protectionClass) const {
        return classKeys_.count(protectionClass) != 0;
    }
    size_t UnlockedClassCount() const { return classKeys_.size(); }

private:
    struct ClassRecord {
        uint32_t protectionClass = 0;
        uint32_t wrap = 0;
        bool hasClass = false;
        std::string wrappedKey;
    };

    int32_t ReadAttribute(const std::string& tag, const std::string& value);
    int32_t Check() const;
    bool DeriveKey(const char* password, SecretBytes* key) const;

    std::string salt_, dpsl_;
    uint64_t iterations_ = 0, dpic_ = 0, type_ = 0;
    bool hasType_ = false;
    bool sawBagUuid_ = false;
    std::vector<ClassRecord> classes_;
    std::map<uint32_t, SecretBytes> classKeys_;
};

#endif
