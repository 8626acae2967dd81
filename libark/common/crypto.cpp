#include "crypto.h"

#include <gcrypt.h>

#include <cstring>
#include <mutex>
#include <utility>

namespace {

constexpr size_t kSecureMemoryPool = 64 * 1024;
constexpr size_t kKeyWrapBlock = 8;

}  // namespace

void InitCrypto() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return;
        gcry_check_version(nullptr);
        // Without the right to lock memory libgcrypt still hands out its pool, only unlocked;
        // the warning about that is not for users.
        gcry_control(GCRYCTL_DISABLE_SECMEM_WARN);
        gcry_control(GCRYCTL_INIT_SECMEM, kSecureMemoryPool, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

SecretBytes::SecretBytes(size_t size) {
    InitCrypto();
    void* memory = gcry_malloc_secure(size);
    if (memory == nullptr) memory = gcry_malloc(size);
    if (memory == nullptr) return;
    data_ = static_cast<uint8_t*>(memory);
    size_ = size;
    std::memset(data_, 0, size_);
}

SecretBytes::~SecretBytes() { Release(); }

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void SecretBytes::Release() {
    if (data_ == nullptr) return;
    // gcry_free wipes secure memory itself; ordinary memory (the fallback) is wiped here.
    explicit_bzero(data_, size_);
    gcry_free(data_);
    data_ = nullptr;
    size_ = 0;
}

bool Pbkdf2(CryptoHash hash, const void* password, size_t passwordSize, const void* salt,
            size_t saltSize, unsigned long iterations, uint8_t* out, size_t outSize) {
    InitCrypto();
    if (iterations == 0) return false;
    const int algorithm = hash == CryptoHash::kSha256 ? GCRY_MD_SHA256 : GCRY_MD_SHA1;
    return gcry_kdf_derive(password, passwordSize, GCRY_KDF_PBKDF2, algorithm, salt, saltSize,
                           iterations, outSize, out) == 0;
}

UnwrapResult AesKeyUnwrap(const uint8_t* kek, size_t kekSize, const uint8_t* wrapped,
                          size_t wrappedSize, uint8_t* out) {
    InitCrypto();
    if (wrappedSize < 3 * kKeyWrapBlock || wrappedSize % kKeyWrapBlock != 0) {
        return UnwrapResult::kMalformed;
    }
    int algorithm = 0;
    switch (kekSize) {
        case 16:
            algorithm = GCRY_CIPHER_AES128;
            break;
        case 24:
            algorithm = GCRY_CIPHER_AES192;
            break;
        case 32:
            algorithm = GCRY_CIPHER_AES256;
            break;
        default:
            return UnwrapResult::kMalformed;
    }
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, algorithm, GCRY_CIPHER_MODE_AESWRAP, GCRY_CIPHER_SECURE) != 0) {
        return UnwrapResult::kMalformed;
    }
    UnwrapResult result = UnwrapResult::kMalformed;
    if (gcry_cipher_setkey(handle, kek, kekSize) == 0) {
        const gcry_error_t error =
            gcry_cipher_decrypt(handle, out, wrappedSize - kKeyWrapBlock, wrapped, wrappedSize);
        if (error == 0) {
            result = UnwrapResult::kUnwrapped;
        } else if (gcry_err_code(error) == GPG_ERR_CHECKSUM) {
            result = UnwrapResult::kIntegrityFailed;
        }
    }
    gcry_cipher_close(handle);
    if (result != UnwrapResult::kUnwrapped) explicit_bzero(out, wrappedSize - kKeyWrapBlock);
    return result;
}

CbcDecryptor::~CbcDecryptor() {
    if (handle_ != nullptr) gcry_cipher_close(static_cast<gcry_cipher_hd_t>(handle_));
}

bool CbcDecryptor::Start(const uint8_t* key, size_t keySize) {
    InitCrypto();
    if (handle_ != nullptr || keySize != 32) return false;
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CBC, GCRY_CIPHER_SECURE) !=
        0) {
        return false;
    }
    const uint8_t zeroIv[kBlockSize] = {};
    if (gcry_cipher_setkey(handle, key, keySize) != 0 ||
        gcry_cipher_setiv(handle, zeroIv, sizeof(zeroIv)) != 0) {
        gcry_cipher_close(handle);
        return false;
    }
    handle_ = handle;
    return true;
}

bool CbcDecryptor::Decrypt(uint8_t* data, size_t size) {
    if (handle_ == nullptr || size % kBlockSize != 0) return false;
    if (size == 0) return true;
    return gcry_cipher_decrypt(static_cast<gcry_cipher_hd_t>(handle_), data, size, nullptr, 0) == 0;
}

size_t WithoutPkcs7Tail(const uint8_t* data, size_t size) {
    if (size == 0 || size % CbcDecryptor::kBlockSize != 0) return size;
    const uint8_t pad = data[size - 1];
    if (pad == 0 || pad > CbcDecryptor::kBlockSize) return size;
    for (size_t i = size - pad; i < size; ++i) {
        if (data[i] != pad) return size;
    }
    return size - pad;
}
