#include "backup_encryption.h"

#include <gcrypt.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

void Check(gcry_error_t error, const char* what) {
    if (error != 0) throw std::runtime_error(std::string(what) + ": " + gcry_strerror(error));
}

void Ready() {
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
}

std::string Pbkdf2(int algorithm, const std::string& password, const std::string& salt,
                   unsigned long rounds, size_t size) {
    Ready();
    std::string out(size, '\0');
    Check(gcry_kdf_derive(password.data(), password.size(), GCRY_KDF_PBKDF2, algorithm, salt.data(),
                          salt.size(), rounds, size, &out[0]),
          "pbkdf2");
    return out;
}

int AesOf(size_t keySize) {
    return keySize == 16   ? GCRY_CIPHER_AES128
           : keySize == 24 ? GCRY_CIPHER_AES192
                           : GCRY_CIPHER_AES256;
}

void PutTag(std::string* out, const char* tag, const std::string& value) {
    out->append(tag, 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<char>((value.size() >> shift) & 0xFF));
    }
    out->append(value);
}

std::string BigEndian32(uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
    return out;
}

std::string LittleEndian32(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
    return out;
}

plist_t Uid(uint64_t index) { return plist_new_uid(index); }

}  // namespace

std::string Pbkdf2Sha1(const std::string& password, const std::string& salt, unsigned long rounds,
                       size_t size) {
    return Pbkdf2(GCRY_MD_SHA1, password, salt, rounds, size);
}

std::string Pbkdf2Sha256(const std::string& password, const std::string& salt, unsigned long rounds,
                         size_t size) {
    return Pbkdf2(GCRY_MD_SHA256, password, salt, rounds, size);
}

std::string AesKeyWrap(const std::string& kek, const std::string& key) {
    Ready();
    gcry_cipher_hd_t handle = nullptr;
    Check(gcry_cipher_open(&handle, AesOf(kek.size()), GCRY_CIPHER_MODE_AESWRAP, 0), "open");
    std::string out(key.size() + 8, '\0');
    Check(gcry_cipher_setkey(handle, kek.data(), kek.size()), "setkey");
    Check(gcry_cipher_encrypt(handle, &out[0], out.size(), key.data(), key.size()), "wrap");
    gcry_cipher_close(handle);
    return out;
}

std::string AesCbcEncrypt(const std::string& key, const std::string& plain, bool pkcs7) {
    Ready();
    std::string data = plain;
    if (pkcs7) {
        const size_t pad = 16 - data.size() % 16;
        data.append(pad, static_cast<char>(pad));
    }
    if (data.size() % 16 != 0) throw std::runtime_error("unpadded plaintext is not whole blocks");
    gcry_cipher_hd_t handle = nullptr;
    Check(gcry_cipher_open(&handle, AesOf(key.size()), GCRY_CIPHER_MODE_CBC, 0), "open");
    const std::string iv(16, '\0');
    Check(gcry_cipher_setkey(handle, key.data(), key.size()), "setkey");
    Check(gcry_cipher_setiv(handle, iv.data(), iv.size()), "setiv");
    if (!data.empty()) Check(gcry_cipher_encrypt(handle, &data[0], data.size(), nullptr, 0), "cbc");
    gcry_cipher_close(handle);
    return data;
}

std::string RandomBytes(size_t size) {
    Ready();
    std::string out(size, '\0');
    gcry_randomize(&out[0], size, GCRY_WEAK_RANDOM);
    return out;
}

BackupEncryption::BackupEncryption(KeybagOptions options)
    : options_(std::move(options)), salt_(RandomBytes(20)), dpsl_(RandomBytes(20)) {
    for (uint32_t protectionClass : options_.classes) {
        classKeys_.emplace_back(protectionClass, RandomBytes(32));
    }
    for (uint32_t protectionClass : options_.deviceOnlyClasses) {
        classKeys_.emplace_back(protectionClass, RandomBytes(32));
    }
    manifestKey_ = RandomBytes(32);
}

BackupEncryption::~BackupEncryption() = default;

std::string BackupEncryption::PasswordKey() const {
    std::string input = options_.password;
    if (options_.withDpsl) input = Pbkdf2Sha256(input, dpsl_, options_.dpIterations, 32);
    return Pbkdf2Sha1(input, salt_, options_.iterations, 32);
}

std::string BackupEncryption::ClassKeyOf(uint32_t protectionClass) const {
    for (const auto& entry : classKeys_) {
        if (entry.first == protectionClass) return entry.second;
    }
    throw std::runtime_error("no such class in the keybag");
}

std::string BackupEncryption::Keybag() const {
    std::string bag;
    PutTag(&bag, "VERS", BigEndian32(options_.version));
    PutTag(&bag, "TYPE", BigEndian32(1));
    PutTag(&bag, "UUID", RandomBytes(16));
    PutTag(&bag, "HMCK", RandomBytes(40));
    PutTag(&bag, "WRAP", BigEndian32(0));
    PutTag(&bag, "SALT", salt_);
    PutTag(&bag, "ITER", BigEndian32(options_.iterations));
    if (options_.withDpsl) {
        PutTag(&bag, "DPWT", BigEndian32(1));
        PutTag(&bag, "DPIC", BigEndian32(options_.dpIterations));
        PutTag(&bag, "DPSL", dpsl_);
    }
    const std::string passwordKey = PasswordKey();
    const std::string deviceKey = RandomBytes(32);
    for (const auto& entry : classKeys_) {
        const bool byPassword =
            std::find(options_.deviceOnlyClasses.begin(), options_.deviceOnlyClasses.end(),
                      entry.first) == options_.deviceOnlyClasses.end();
        PutTag(&bag, "UUID", RandomBytes(16));
        PutTag(&bag, "CLAS", BigEndian32(entry.first));
        PutTag(&bag, "WRAP", BigEndian32(byPassword ? 3 : 1));
        PutTag(&bag, "KTYP", BigEndian32(0));
        PutTag(&bag, "WPKY", AesKeyWrap(byPassword ? passwordKey : deviceKey, entry.second));
    }
    return bag;
}

void BackupEncryption::AddTo(PlistDict& manifest, bool withManifestKey) const {
    const std::string bag = Keybag();
    manifest.Bool("IsEncrypted", true).Node("BackupKeyBag", plist_new_data(bag.data(), bag.size()));
    if (withManifestKey) {
        const std::string blob = LittleEndian32(options_.manifestClass) +
                                 AesKeyWrap(ClassKeyOf(options_.manifestClass), manifestKey_);
        manifest.Node("ManifestKey", plist_new_data(blob.data(), blob.size()));
    }
}

std::string BackupEncryption::EncryptFile(const std::string& plain, uint32_t protectionClass,
                                          std::string* keyBlob, bool pkcs7) const {
    const std::string fileKey = RandomBytes(32);
    *keyBlob = LittleEndian32(protectionClass) + AesKeyWrap(ClassKeyOf(protectionClass), fileKey);
    return AesCbcEncrypt(fileKey, plain, pkcs7);
}

std::string BackupEncryption::EncryptManifestDb(const std::string& plain, bool pkcs7) const {
    return AesCbcEncrypt(manifestKey_, plain, pkcs7);
}

std::string BackupEncryption::ArchivedFile(uint32_t protectionClass, const std::string& keyBlob,
                                           uint64_t size) {
    // $objects: 0 "$null", 1 the MBFile, 2 the key's NSMutableData, 3 and 4 their classes.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t file = plist_new_dict();
    plist_dict_set_item(file, "ProtectionClass", plist_new_uint(protectionClass));
    plist_dict_set_item(file, "Size", plist_new_uint(size));
    plist_dict_set_item(file, "EncryptionKey", Uid(2));
    plist_dict_set_item(file, "RelativePath", Uid(0));
    plist_dict_set_item(file, "$class", Uid(4));
    plist_array_append_item(objects, file);
    plist_t data = plist_new_dict();
    plist_dict_set_item(data, "NS.data", plist_new_data(keyBlob.data(), keyBlob.size()));
    plist_dict_set_item(data, "$class", Uid(3));
    plist_array_append_item(objects, data);
    for (const char* name : {"NSMutableData", "MBFile"}) {
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", plist_new_string(name));
        plist_array_append_item(objects, cls);
    }
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", Uid(1));
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$objects", objects);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string out(bytes, length);
    free(bytes);
    plist_free(root);
    return out;
}

}  // namespace testsupport
