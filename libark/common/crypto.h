#ifndef LIBARK_COMMON_CRYPTO_H
#define LIBARK_COMMON_CRYPTO_H

// Thin wrappers over libgcrypt for what encrypted backups need: PBKDF2, RFC 3394 key unwrap and
// AES-256-CBC with a zero IV. No cryptography is done here by hand.

#include <cstddef>
#include <cstdint>

// Initialises libgcrypt once per process (with a pool of secure memory for key material).
void InitCrypto();

// Bytes that hold key material: kept in libgcrypt's secure memory where it can be had, and
// wiped when freed.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(size_t size);
    ~SecretBytes();
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

private:
    void Release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

enum class CryptoHash { kSha1, kSha256 };

// PBKDF2-HMAC with the given hash; false when libgcrypt refuses (for example zero iterations).
bool Pbkdf2(CryptoHash hash, const void* password, size_t passwordSize, const void* salt,
            size_t saltSize, unsigned long iterations, uint8_t* out, size_t outSize);

enum class UnwrapResult { kUnwrapped, kIntegrityFailed, kMalformed };

// RFC 3394 AES key unwrap of wrapped (a multiple of 8 bytes, at least 24) with kek (16, 24 or 32
// bytes) into out, which receives wrappedSize - 8 bytes. A failed integrity check is told apart
// from input that cannot be a wrapped key.
UnwrapResult AesKeyUnwrap(const uint8_t* kek, size_t kekSize, const uint8_t* wrapped,
                          size_t wrappedSize, uint8_t* out);

// AES-256-CBC decryption with a zero IV, fed in whole blocks over as many calls as needed.
class CbcDecryptor {
public:
    CbcDecryptor() = default;
    ~CbcDecryptor();
    CbcDecryptor(const CbcDecryptor&) = delete;
    CbcDecryptor& operator=(const CbcDecryptor&) = delete;

    // key is 32 bytes; false when libgcrypt cannot set it up.
    bool Start(const uint8_t* key, size_t keySize);
    // Decrypts size bytes (a multiple of 16) in place, continuing the chain of earlier calls.
    bool Decrypt(uint8_t* data, size_t size);

    static constexpr size_t kBlockSize = 16;

private:
    void* handle_ = nullptr;  // gcry_cipher_hd_t
};

// Length of data without its PKCS#7 tail when the tail is valid; size unchanged otherwise.
size_t WithoutPkcs7Tail(const uint8_t* data, size_t size);

#endif
