#include "encrypted_file.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "crypto.h"

namespace {

constexpr size_t kChunk = 1 << 20;  // a multiple of the cipher block
constexpr size_t kClassPrefix = 4;

// Follows a keyed-archive reference ($objects index) to its object; other nodes stay as they are.
plist_t Resolve(plist_t objects, plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_UID) return node;
    uint64_t index = 0;
    plist_get_uid_val(node, &index);
    if (index >= plist_array_get_size(objects)) return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

bool UnsignedOf(plist_t node, uint64_t* value) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) return false;
    plist_get_uint_val(node, value);
    return true;
}

bool DataOf(plist_t node, std::string* value) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_DATA) return false;
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(node, &bytes, &length);
    value->assign(bytes != nullptr ? bytes : "", static_cast<size_t>(length));
    free(bytes);
    return true;
}

bool FillFromArchive(plist_t root, FileKeyInfo* info) {
    plist_t objects = plist_dict_get_item(root, "$objects");
    plist_t top = plist_dict_get_item(root, "$top");
    if (objects == nullptr || plist_get_node_type(objects) != PLIST_ARRAY || top == nullptr ||
        plist_get_node_type(top) != PLIST_DICT) {
        return false;
    }
    plist_t file = Resolve(objects, plist_dict_get_item(top, "root"));
    if (file == nullptr || plist_get_node_type(file) != PLIST_DICT) return false;
    plist_t key = Resolve(objects, plist_dict_get_item(file, "EncryptionKey"));
    if (key != nullptr && plist_get_node_type(key) == PLIST_DICT) {
        key = Resolve(objects, plist_dict_get_item(key, "NS.data"));
    }
    std::string blob;
    if (!DataOf(key, &blob) || !ReadClassAndWrappedKey(blob, info)) return false;
    // The class inside the key is what it was wrapped with; ProtectionClass repeats it.
    uint64_t number = 0;
    if (UnsignedOf(Resolve(objects, plist_dict_get_item(file, "Size")), &number)) {
        info->size = static_cast<int64_t>(number);
    }
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

bool ReadFully(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Plaintext passes through this buffer only; it is wiped however the copy ends.
struct WipedBuffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kChunk);
    ~WipedBuffer() { explicit_bzero(bytes.data(), bytes.size()); }
    uint8_t* data() { return bytes.data(); }
};

bool DecryptStream(int in, uint64_t total, int out, CbcDecryptor& cipher, int64_t plainSize) {
    WipedBuffer buffer;
    uint64_t done = 0, written = 0;
    const uint64_t limit = plainSize >= 0 ? static_cast<uint64_t>(plainSize) : UINT64_MAX;
    while (done < total) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(kChunk, total - done));
        if (!ReadFully(in, buffer.data(), size) || !cipher.Decrypt(buffer.data(), size)) {
            return false;
        }
        done += size;
        size_t keep = size;
        if (done == total) {
            const size_t last = CbcDecryptor::kBlockSize;
            keep = size - last + WithoutPkcs7Tail(buffer.data() + size - last, last);
        }
        keep = static_cast<size_t>(std::min<uint64_t>(keep, limit - written));
        if (!WriteFully(out, buffer.data(), keep)) return false;
        written += keep;
    }
    return true;
}

}  // namespace

bool ReadClassAndWrappedKey(const std::string& blob, FileKeyInfo* info) {
    if (blob.size() <= kClassPrefix) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(blob.data());
    info->protectionClass =
        uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    info->wrappedKey = blob.substr(kClassPrefix);
    return true;
}

bool ReadArchivedFileKey(const uint8_t* blob, size_t size, FileKeyInfo* info) {
    if (blob == nullptr || size == 0) return false;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(blob), static_cast<uint32_t>(size), &root);
    if (root == nullptr) return false;
    const bool ok = plist_get_node_type(root) == PLIST_DICT && FillFromArchive(root, info);
    plist_free(root);
    return ok;
}

bool DecryptFileTo(const std::string& source, const std::string& target, const uint8_t* key,
                   size_t keySize, int64_t plainSize) {
    Fd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.Get() < 0 || fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) % CbcDecryptor::kBlockSize != 0) {
        return false;
    }
    CbcDecryptor cipher;
    if (!cipher.Start(key, keySize)) return false;
    const std::string part = target + ".part";
    Fd out(open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0) return false;
    const bool ok =
        DecryptStream(in.Get(), static_cast<uint64_t>(st.st_size), out.Get(), cipher, plainSize) &&
        out.Close() && rename(part.c_str(), target.c_str()) == 0;
    if (!ok) unlink(part.c_str());
    return ok;
}
