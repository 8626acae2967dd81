#ifndef LIBARK_MANIFEST_ENCRYPTED_FILE_H
#define LIBARK_MANIFEST_ENCRYPTED_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

// How one backed-up file of an encrypted backup is encrypted.
struct FileKeyInfo {
    uint32_t protectionClass = 0;
    std::string wrappedKey;  // the key wrapped with its class key (40 bytes)
    int64_t size = -1;       // plaintext length, -1 when the manifest does not say
};

// Reads the per-file key of a Manifest.db "file" column: a keyed archive whose root object holds
// "ProtectionClass", "EncryptionKey" (NS.data: 4-byte little-endian class, then the wrapped key)
// and "Size". False when the blob carries no usable key.
bool ReadArchivedFileKey(const uint8_t* blob, size_t size, FileKeyInfo* info);

// Reads a key blob as stored in both manifests: 4-byte little-endian class, then the wrapped key.
bool ReadClassAndWrappedKey(const std::string& blob, FileKeyInfo* info);

// Decrypts source (AES-256-CBC, zero IV) into target, written first under a temporary name and
// renamed, mode 0600. A valid PKCS#7 tail is dropped; with plainSize >= 0 the result is cut to
// that length (never lengthened). False, and nothing left at target, on any failure.
bool DecryptFileTo(const std::string& source, const std::string& target, const uint8_t* key,
                   size_t keySize, int64_t plainSize);

#endif
