#include "keybag.h"

#include <cstring>

namespace {

constexpr size_t kTagSize = 4;
constexpr size_t kHeaderSize = 8;
constexpr size_t kDerivedKeySize = 32;
constexpr uint32_t kWrapByPassword = 2;
constexpr uint64_t kBackupBagType = 1;

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Integer values are big-endian; devices write them in 4 bytes.
bool ToInteger(const std::string& value, uint64_t* out) {
    if (value.empty() || value.size() > 8) return false;
    uint64_t number = 0;
    for (unsigned char c : value) number = (number << 8) | c;
    *out = number;
    return true;
}

}  // namespace

int32_t Keybag::Parse(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return kUnlockDamaged;
    size_t offset = 0;
    while (offset < size) {
        if (size - offset < kHeaderSize) return kUnlockDamaged;
        const std::string tag(reinterpret_cast<const char*>(data + offset), kTagSize);
        const uint32_t length = BigEndian32(data + offset + kTagSize);
        offset += kHeaderSize;
        if (length > size - offset) return kUnlockDamaged;
        const std::string value(reinterpret_cast<const char*>(data + offset), length);
        offset += length;
        const int32_t result = ReadAttribute(tag, value);
        if (result != kUnlockDone) return result;
    }
    return Check();
}

int32_t Keybag::ReadAttribute(const std::string& tag, const std::string& value) {
    if (tag == "UUID") {
        if (sawBagUuid_) classes_.emplace_back();
        sawBagUuid_ = true;
        return kUnlockDone;
    }
    if (!classes_.empty()) {
        ClassRecord& record = classes_.back();
        uint64_t number = 0;
        if (tag == "CLAS") {
            if (!ToInteger(value, &number)) return kUnlockDamaged;
            record.protectionClass = static_cast<uint32_t>(number);
            record.hasClass = true;
        } else if (tag == "WRAP") {
            if (!ToInteger(value, &number)) return kUnlockDamaged;
            record.wrap = static_cast<uint32_t>(number);
        } else if (tag == "WPKY") {
            record.wrappedKey = value;
        }
        // KTYP, PBKY and tags of later versions do not matter for unwrapping.
        return kUnlockDone;
    }
    if (tag == "SALT") {
        salt_ = value;
    } else if (tag == "DPSL") {
        dpsl_ = value;
    } else if (tag == "ITER" || tag == "DPIC" || tag == "TYPE") {
        uint64_t number = 0;
        if (!ToInteger(value, &number)) return kUnlockDamaged;
        if (tag == "ITER") iterations_ = number;
        if (tag == "DPIC") dpic_ = number;
        if (tag == "TYPE") {
            type_ = number;
            hasType_ = true;
        }
    }
    return kUnlockDone;
}

int32_t Keybag::Check() const {
    if (classes_.empty() || salt_.empty() || iterations_ == 0) return kUnlockDamaged;
    if (hasType_ && type_ != kBackupBagType) return kUnlockUnknownLayout;
    // The second derivation stage comes as a pair; half of it is no layout we know.
    if (dpsl_.empty() != (dpic_ == 0)) return kUnlockUnknownLayout;
    bool anyByPassword = false;
    for (const ClassRecord& record : classes_) {
        if (!record.hasClass) return kUnlockDamaged;
        if ((record.wrap & kWrapByPassword) != 0) anyByPassword = true;
    }
    return anyByPassword ? kUnlockDone : kUnlockUnknownLayout;
}

bool Keybag::DeriveKey(const char* password, SecretBytes* key) const {
    SecretBytes first(kDerivedKeySize);
    SecretBytes derived(kDerivedKeySize);
    if (first.Empty() || derived.Empty()) return false;
    const size_t passwordSize = std::strlen(password);
    const void* secondInput = password;
    size_t secondInputSize = passwordSize;
    if (!dpsl_.empty()) {
        if (!Pbkdf2(CryptoHash::kSha256, password, passwordSize, dpsl_.data(), dpsl_.size(), dpic_,
                    first.Data(), first.Size())) {
            return false;
        }
        secondInput = first.Data();
        secondInputSize = first.Size();
    }
    if (!Pbkdf2(CryptoHash::kSha1, secondInput, secondInputSize, salt_.data(), salt_.size(),
                iterations_, derived.Data(), derived.Size())) {
        return false;
    }
    *key = std::move(derived);
    return true;
}

int32_t Keybag::Unlock(const char* password) {
    classKeys_.clear();
    SecretBytes passwordKey;
    if (!DeriveKey(password != nullptr ? password : "", &passwordKey)) return kUnlockDamaged;
    std::map<uint32_t, SecretBytes> keys;
    for (const ClassRecord& record : classes_) {
        if ((record.wrap & kWrapByPassword) == 0) continue;
        const size_t size = record.wrappedKey.size();
        SecretBytes classKey(size > 8 ? size - 8 : 0);
        if (classKey.Empty()) return kUnlockDamaged;
        const UnwrapResult result = AesKeyUnwrap(
            passwordKey.Data(), passwordKey.Size(),
            reinterpret_cast<const uint8_t*>(record.wrappedKey.data()), size, classKey.Data());
        if (result == UnwrapResult::kMalformed) return kUnlockDamaged;
        // The first key that fails its check means a wrong password; one failing after others
        // opened means a damaged bag.
        if (result == UnwrapResult::kIntegrityFailed) {
            return keys.empty() ? kUnlockWrongPassword : kUnlockDamaged;
        }
        keys[record.protectionClass] = std::move(classKey);
    }
    classKeys_ = std::move(keys);
    return kUnlockDone;
}

bool Keybag::UnwrapFileKey(uint32_t protectionClass, const uint8_t* wrapped, size_t size,
                           SecretBytes* out) const {
    const auto found = classKeys_.find(protectionClass);
    if (found == classKeys_.end() || size <= 8) return false;
    SecretBytes key(size - 8);
    if (key.Empty()) return false;
    if (AesKeyUnwrap(found->second.Data(), found->second.Size(), wrapped, size, key.Data()) !=
        UnwrapResult::kUnwrapped) {
        return false;
    }
    *out = std::move(key);
    return true;
}
