// The libgcrypt wrappers of the library and the encryptor of test support, each checked against
// published known-answer vectors: RFC 6070 (PBKDF2-HMAC-SHA1), the widely published
// PBKDF2-HMAC-SHA256 vectors (the first from RFC 7914), RFC 3394 section 4 (AES key wrap) and
// NIST SP 800-38A F.2.5/F.2.6 (AES-256-CBC).
#include "crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup_encryption.h"

using namespace testsupport;

namespace {

// Each byte becomes two lowercase hex digits, high nibble first: byte 0xA7 gives c >> 4 = 10 ('a')
// and c & 15 = 7 ('7'), so "a7". Lowercase output is what lets the result be compared directly
// with the expected strings in this file.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

// Reverses Hex two digits at a time. The loop stops while i + 1 < size, so "" gives "" and an odd
// trailing digit is ignored: "0a1" gives the single byte 0x0a.
std::string Bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Views the string's own buffer as bytes without copying, so the pointer is only usable while that
// string lives and keeps its size.
const uint8_t* U8(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// One known-answer case. The size field is the output length in bytes, so expected holds 2 * size
// hex digits.
struct KdfVector {
    CryptoHash hash;
    std::string password, salt;
    unsigned long rounds;
    size_t size;
    const char* expected;
};

const std::vector<KdfVector>& KdfVectors() {
    // The std::string(pointer, length) entries keep their embedded NUL bytes, which a plain
    // literal would cut at the first NUL. Outputs of 25 and 16 bytes are not multiples of SHA-1's
    // 20, and 64 is two SHA-256 outputs, so partial and multi-block results are covered too.
    static const std::vector<KdfVector> vectors = {
        {CryptoHash::kSha1, "password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {CryptoHash::kSha1, "password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {CryptoHash::kSha1, "password", "salt", 4096, 20,
         "4b007901b765489abead49d926f721d065a429c1"},
        {CryptoHash::kSha1, "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
         4096, 25, "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {CryptoHash::kSha1, std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
        {CryptoHash::kSha256, "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {CryptoHash::kSha256, "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {CryptoHash::kSha256, "password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {CryptoHash::kSha256, "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    return vectors;
}

// The library's pointer-and-length Pbkdf2 and the support string helpers are checked against the
// same vectors, so the two implementations must agree with each other as well as with the
// published answers.
TEST(CryptoTest, Pbkdf2MatchesPublishedVectors) {
    for (const KdfVector& v : KdfVectors()) {
        // Labels any failure with the hash and expected digest, so the failing vector can be told
        // apart inside the loop.
        SCOPED_TRACE(std::string(v.hash == CryptoHash::kSha1 ? "SHA-1 " : "SHA-256 ") + v.expected);
        // The output is a zeroed string of exactly v.size bytes, which Pbkdf2 fills in place
        // through &out[0].
        std::string out(v.size, '\0');
        ASSERT_TRUE(Pbkdf2(v.hash, v.password.data(), v.password.size(), v.salt.data(),
                           v.salt.size(), v.rounds, reinterpret_cast<uint8_t*>(&out[0]),
                           out.size()));
        EXPECT_EQ(v.expected, Hex(out));
        const std::string support = v.hash == CryptoHash::kSha1
                                        ? Pbkdf2Sha1(v.password, v.salt, v.rounds, v.size)
                                        : Pbkdf2Sha256(v.password, v.salt, v.rounds, v.size);
        EXPECT_EQ(v.expected, Hex(support));
    }
    // A round count of zero is expected to be refused with false.
    uint8_t out[20];
    EXPECT_FALSE(Pbkdf2(CryptoHash::kSha1, "p", 1, "s", 1, 0, out, sizeof(out)));
}

// Hex strings of the key-encryption key, the key to wrap and the expected result. Each wrapped
// value is 8 bytes longer than its key, for example 24 bytes for a 16-byte key.
struct WrapVector {
    const char* kek;
    const char* key;
    const char* wrapped;
};

// RFC 3394 section 4.1 to 4.6.
const WrapVector kWrapVectors[] = {
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "1fa68b0a8112b447aef34bd8fb5a7b829d3e862371d2cfe5"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "96778b25ae6ca435f92b5b97c050aed2468ab8a17ad84e5d"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "64e8c3f9ce0f5ba263e9777905818a2a93c8191e7d6e8ae7"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff0001020304050607",
     "031d33264e15d33268f24ec260743edce1c6c7ddee725a936ba814915c6762d2"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff0001020304050607",
     "a8f9bc1612c68b3ff6e6f4fbe30e71e4769c8b80a32cb8958cd5d17d6b254da1"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff000102030405060708090a0b0c0d0e0f",
     "28c9f404c4b810f4cbccb35cfb87f8263f5786e2d80ed326cbc7f0e71a99f43bfb988b9b7a02dd21"},
};

TEST(CryptoTest, KeyWrapMatchesRfc3394AndTellsAFailedCheckApart) {
    for (const WrapVector& v : kWrapVectors) {
        SCOPED_TRACE(v.wrapped);
        const std::string kek = Bytes(v.kek), wrapped = Bytes(v.wrapped);
        EXPECT_EQ(v.wrapped, Hex(AesKeyWrap(kek, Bytes(v.key))));
        // Sized to the wrapped length minus that 8-byte overhead, so 24 wrapped bytes unwrap into
        // 16.
        std::string out(wrapped.size() - 8, '\0');
        EXPECT_EQ(UnwrapResult::kUnwrapped,
                  AesKeyUnwrap(U8(kek), kek.size(), U8(wrapped), wrapped.size(),
                               reinterpret_cast<uint8_t*>(&out[0])));
        EXPECT_EQ(v.key, Hex(out));
        // Any changed bit of the key or of the wrapped bytes fails the integrity check.
        std::string otherKek = kek;
        // The wrong key differs only in the lowest bit of its first byte.
        otherKek[0] ^= 1;
        std::string flipped = wrapped;
        // The damaged input differs only in the top bit of its last byte.
        flipped[wrapped.size() - 1] ^= 0x80;
        EXPECT_EQ(UnwrapResult::kIntegrityFailed,
                  AesKeyUnwrap(U8(otherKek), kek.size(), U8(wrapped), wrapped.size(),
                               reinterpret_cast<uint8_t*>(&out[0])));
        // At this point out still holds the key from the successful unwrap just above. A zero
        // buffer therefore shows the failed call cleared it rather than leaving it untouched.
        EXPECT_EQ(std::string(out.size(), '\0'), out) << "a failed unwrap leaves no key behind";
        EXPECT_EQ(UnwrapResult::kIntegrityFailed,
                  AesKeyUnwrap(U8(kek), kek.size(), U8(flipped), flipped.size(),
                               reinterpret_cast<uint8_t*>(&out[0])));
    }
    // Each of these inputs must come back as kMalformed rather than kIntegrityFailed. The 16-byte
    // input is shorter than any wrapped vector above, 41 is not a multiple of 8, and a 20-byte
    // key-encryption key is given with a well-formed 40-byte input. The 40-byte out buffer is
    // large enough for any of them.
    const std::string kek(32, 'k'), shortWrap(16, 'w'), ragged(41, 'w');
    uint8_t out[40];
    EXPECT_EQ(UnwrapResult::kMalformed, AesKeyUnwrap(U8(kek), 32, U8(shortWrap), 16, out));
    EXPECT_EQ(UnwrapResult::kMalformed, AesKeyUnwrap(U8(kek), 32, U8(ragged), 41, out));
    EXPECT_EQ(UnwrapResult::kMalformed, AesKeyUnwrap(U8(kek), 20, U8(ragged), 40, out));
}

// NIST SP 800-38A F.2.5 and F.2.6, CBC-AES256. Backups use a zero IV, so the vectors' IV is
// folded into the first plaintext block instead.
TEST(CryptoTest, CbcMatchesNistVectorsInOneCallOrManyAndTheSupportEncryptor) {
    const std::string key =
        Bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string iv = Bytes("000102030405060708090a0b0c0d0e0f");
    std::string plain = Bytes(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = Bytes(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    // In CBC the first block is encrypted as E(P1 xor IV). With a zero IV, pre-xoring the IV into
    // P1 yields the same first ciphertext block, and the later blocks chain from ciphertext
    // exactly as in the published vectors.
    for (size_t i = 0; i < iv.size(); ++i) plain[i] ^= iv[i];
    EXPECT_EQ(Hex(cipher), Hex(AesCbcEncrypt(key, plain, false)));
    // The steps are one 64-byte call, four 16-byte calls and two 32-byte calls. All divide 64, so
    // the loop covers the data exactly. The split runs only match if the decryptor carries the
    // chaining block from one call to the next.
    for (size_t step : {size_t(64), size_t(16), size_t(32)}) {
        SCOPED_TRACE(step);
        // A fresh copy for each step size, since Decrypt overwrites the data in place.
        std::string data = cipher;
        CbcDecryptor decryptor;
        ASSERT_TRUE(decryptor.Start(U8(key), key.size()));
        for (size_t at = 0; at < data.size(); at += step) {
            ASSERT_TRUE(decryptor.Decrypt(reinterpret_cast<uint8_t*>(&data[at]), step));
        }
        EXPECT_EQ(Hex(plain), Hex(data));
    }
    // 20 bytes is not a whole number of 16-byte blocks, so Decrypt is expected to refuse it.
    CbcDecryptor decryptor;
    std::string ragged(20, 'x');
    ASSERT_TRUE(decryptor.Start(U8(key), key.size()));
    EXPECT_FALSE(decryptor.Decrypt(reinterpret_cast<uint8_t*>(&ragged[0]), ragged.size()));
    // Start is expected to refuse a 16-byte key, while the 32-byte key above is accepted.
    CbcDecryptor shortKey;
    EXPECT_FALSE(shortKey.Start(U8(key), 16));
}

// WithoutPkcs7Tail returns the length left after a valid pad. Any input it rejects keeps its full
// size: the malformed 16-byte cases stay 16, and the 15-byte ones stay 15 because they are not
// whole blocks. A block made entirely of 0x10 drops to 0.
TEST(CryptoTest, OnlyAValidPkcs7TailIsDropped) {
    const struct {
        std::string data;
        size_t expected;
    } cases[] = {
        {std::string(12, 'a') + std::string(4, '\x04'), 12},
        {std::string(16, '\x10'), 0},
        {std::string(16, 'a') + std::string(16, '\x10'), 16},
        {std::string(15, 'a') + '\x00', 16},          // zero is never a pad
        {std::string(15, 'a') + '\x11', 16},          // longer than a block
        {std::string(13, 'a') + "\x02\x03\x03", 16},  // one byte disagrees
        {std::string(15, 'a'), 15},                   // not whole blocks
        {std::string(15, 'a') + '\x01', 15},
        {"", 0},
    };
    for (const auto& c : cases) {
        // Traced as hex because most of these inputs are not printable.
        SCOPED_TRACE(Hex(c.data));
        EXPECT_EQ(c.expected, WithoutPkcs7Tail(U8(c.data), c.data.size()));
    }
}

// A moved-from SecretBytes must report Empty, and its contents must follow the move. A newly
// allocated buffer is expected to start zeroed, which is checked on the 8-byte one after
// assignment.
TEST(CryptoTest, SecretBytesMoveAndWipe) {
    SecretBytes first(32);
    ASSERT_EQ(32u, first.Size());
    first.Data()[0] = 7;
    SecretBytes second(std::move(first));
    EXPECT_TRUE(first.Empty());
    EXPECT_EQ(7, second.Data()[0]);
    second = SecretBytes(8);
    EXPECT_EQ(8u, second.Size());
    EXPECT_EQ(0, second.Data()[0]);
}

}  // namespace
