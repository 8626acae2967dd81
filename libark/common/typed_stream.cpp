#include "typed_stream.h"

#include <cstdint>
#include <vector>

namespace {

constexpr unsigned char kVersion = 0x04;
constexpr char kSignature[] = "streamtyped";
constexpr size_t kSignatureLength = sizeof(kSignature) - 1;

// Integer prefixes: smaller values are the byte itself.
constexpr unsigned char kInt16 = 0x81;
constexpr unsigned char kInt32 = 0x82;
// Item tags.
constexpr unsigned char kNew = 0x84;
constexpr unsigned char kNil = 0x85;
// A byte from here on refers back to table entry (byte - kReference).
constexpr unsigned char kReference = 0x92;

// Deep enough for any real class chain; a crafted endless chain stops here.
constexpr int kMaxClassDepth = 32;

class Reader {
public:
    Reader(const unsigned char* data, size_t size) : cursor_(data), end_(data + size) {}

    bool Header() {
        if (!Byte(kVersion)) return false;
        int64_t length = 0;
        std::string signature;
        if (!Int(&length) || length != static_cast<int64_t>(kSignatureLength)) return false;
        if (!Bytes(static_cast<size_t>(length), &signature) || signature != kSignature) return false;
        int64_t system = 0;
        return Int(&system);
    }

    // A type string of the archive, new or from the table.
    bool Type(const char* expected) {
        std::string type;
        return SharedString(&type) && type == expected;
    }

    // The start of a new object and the names of its class chain, most derived first.
    bool NewObject(std::vector<std::string>* classes) {
        if (!Byte(kNew)) return false;
        objects_.emplace_back();  // the object is numbered before its class
        return ClassChain(classes, 0);
    }

    // A "+" value: a length, then that many bytes of UTF-8.
    bool CountedBytes(std::string* out) {
        int64_t length = 0;
        if (!Int(&length) || length < 0) return false;
        return Bytes(static_cast<size_t>(length), out);
    }

private:
    bool Byte(unsigned char expected) {
        if (cursor_ == end_ || *cursor_ != expected) return false;
        ++cursor_;
        return true;
    }

    bool Bytes(size_t count, std::string* out) {
        if (count > static_cast<size_t>(end_ - cursor_)) return false;
        out->assign(reinterpret_cast<const char*>(cursor_), count);
        cursor_ += count;
        return true;
    }

    // Little-endian fixed-width value after a prefix byte.
    bool Fixed(size_t width, int64_t* value) {
        if (width > static_cast<size_t>(end_ - cursor_)) return false;
        uint32_t bits = 0;
        for (size_t i = 0; i < width; ++i) bits |= static_cast<uint32_t>(cursor_[i]) << (8 * i);
        cursor_ += width;
        *value = width == 2 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
        return true;
    }

    bool Int(int64_t* value) {
        if (cursor_ == end_) return false;
        const unsigned char tag = *cursor_++;
        if (tag == kInt16) return Fixed(2, value);
        if (tag == kInt32) return Fixed(4, value);
        if (tag > kInt32 && tag < kReference) return false;  // a tag, not a number
        *value = static_cast<signed char>(tag);
        return true;
    }

    // A string shared through the string table: type strings and class names.
    bool SharedString(std::string* out) {
        if (cursor_ == end_) return false;
        const unsigned char tag = *cursor_++;
        if (tag == kNew) {
            if (!CountedBytes(out)) return false;
            strings_.push_back(*out);
            return true;
        }
        return Lookup(tag, strings_, out);
    }

    // A class and its superclasses up to nil, or a reference to a class read before.
    bool ClassChain(std::vector<std::string>* classes, int depth) {
        if (depth > kMaxClassDepth || cursor_ == end_) return false;
        const unsigned char tag = *cursor_++;
        if (tag == kNil) return true;
        if (tag != kNew) {
            std::string name;
            if (!Lookup(tag, objects_, &name)) return false;
            classes->push_back(name);
            return true;
        }
        std::string name;
        int64_t version = 0;
        if (!SharedString(&name) || !Int(&version)) return false;
        objects_.push_back(name);
        classes->push_back(name);
        return ClassChain(classes, depth + 1);
    }

    static bool Lookup(unsigned char tag, const std::vector<std::string>& table,
                       std::string* out) {
        if (tag < kReference) return false;
        const size_t index = tag - kReference;
        if (index >= table.size()) return false;
        *out = table[index];
        return true;
    }

    const unsigned char* cursor_;
    const unsigned char* end_;
    std::vector<std::string> strings_;
    std::vector<std::string> objects_;  // class name for a class, "" for an object
};

bool IsStringClass(const std::vector<std::string>& classes) {
    for (const std::string& name : classes) {
        if (name == "NSString" || name == "NSMutableString") return true;
    }
    return false;
}

}  // namespace

std::string TypedStreamText(const unsigned char* data, size_t size) {
    if (data == nullptr) return "";
    Reader reader(data, size);
    std::vector<std::string> classes;
    std::string text;
    if (!reader.Header() || !reader.Type("@") || !reader.NewObject(&classes)) return "";
    classes.clear();
    if (!reader.Type("@") || !reader.NewObject(&classes) || !IsStringClass(classes)) return "";
    if (!reader.Type("+") || !reader.CountedBytes(&text)) return "";
    return text;
}
