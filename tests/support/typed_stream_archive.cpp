/*
 * Builds archived attributed strings byte by byte for message fixtures. Writer emits the stream
 * header, integers, length-prefixed strings and objects. It keeps one table for type strings and
 * class names and another that numbers objects and classes, so repeats become one-byte references.
 * TypedStreamArchive writes the root attributed string and its string member, then one run per
 * range, each with its index, its length and a dictionary from Dictionary. A body with no runs
 * gets one run over the whole text.
 */
#include "typed_stream_archive.h"

#include <map>

namespace testsupport {

namespace {

constexpr unsigned char kNew = 0x84;
constexpr unsigned char kNil = 0x85;
constexpr unsigned char kEnd = 0x86;
constexpr unsigned char kReference = 0x92;
constexpr char kMessagePart[] = "__kIMMessagePartAttributeName";

class Writer {
public:
    Writer() {
        bytes_ += static_cast<char>(0x04);
        Counted("streamtyped");
        Int(1000);
    }

    void Int(int64_t value) {
        // Values 0 to 0x80 take one byte. Other values within 16 bits, negatives included, get
        // 0x81 and two little-endian bytes, e.g. 300 becomes 81 2C 01. Anything else gets 0x82 and
        // four bytes.
        if (value >= 0 && value <= 0x80) {
            bytes_ += static_cast<char>(value);
        } else if (value >= INT16_MIN && value <= INT16_MAX) {
            bytes_ += static_cast<char>(0x81);
            Little(static_cast<uint32_t>(value), 2);
        } else {
            bytes_ += static_cast<char>(0x82);
            Little(static_cast<uint32_t>(value), 4);
        }
    }

    void Counted(const std::string& text) {
        Int(static_cast<int64_t>(text.size()));
        bytes_ += text;
    }

    // Type strings and class names share one table.
    void Shared(const std::string& text) {
        const auto found = strings_.find(text);
        if (found != strings_.end()) {
            // Each new entry takes the table's size as its index, so the first string stored is
            // referenced as 0x92, the second as 0x93, and so on.
            bytes_ += static_cast<char>(kReference + found->second);
            return;
        }
        bytes_ += static_cast<char>(kNew);
        Counted(text);
        strings_.emplace(text, static_cast<int>(strings_.size()));
    }

    // A new object of the class chain (most derived first, NSObject last); classes met before
    // are written as references into the object table, which also numbers the objects.
    void Object(const std::vector<std::pair<std::string, int>>& chain) {
        bytes_ += static_cast<char>(kNew);
        // The increment reserves the object's own slot, so with empty tables the object is number
        // 0 and its first new class number 1.
        ++objects_;
        for (const auto& [name, version] : chain) {
            const auto found = classes_.find(name);
            if (found != classes_.end()) {
                bytes_ += static_cast<char>(kReference + found->second);
                // A known class already has its superclasses recorded, so the chain stops here
                // without a closing nil.
                return;
            }
            bytes_ += static_cast<char>(kNew);
            Shared(name);
            Int(version);
            classes_.emplace(name, objects_++);
        }
        // The nil closes a chain in which every class was new, standing for the absent superclass
        // of the last one.
        bytes_ += static_cast<char>(kNil);
    }

    void StringObject(const std::string& text, bool immutable) {
        Shared("@");
        if (immutable) {
            Object({{"NSString", 1}, {"NSObject", 0}});
        } else {
            Object({{"NSMutableString", 1}, {"NSString", 1}, {"NSObject", 0}});
        }
        Shared("+");
        // The text is counted in UTF-8 bytes, while run lengths count UTF-16 units.
        Counted(text);
        End();
    }

    void End() { bytes_ += static_cast<char>(kEnd); }
    std::string Take() { return std::move(bytes_); }

private:
    void Little(uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    std::string bytes_;
    std::map<std::string, int> strings_;
    std::map<std::string, int> classes_;
    int objects_ = 0;
};

void Dictionary(Writer& out, const TypedStreamRun& run) {
    out.Shared("@");
    out.Object({{"NSDictionary", 0}, {"NSObject", 0}});
    out.Shared("i");
    out.Int(static_cast<int64_t>(run.attributes.size()));
    for (const auto& [name, value] : run.attributes) {
        out.StringObject(name, true);
        out.StringObject(value, true);
    }
    out.End();
}

}  // namespace

uint32_t Utf16Length(const std::string& text) {
    uint32_t units = 0;
    for (unsigned char c : text) {
        // Every byte that isn't a continuation byte starts a character; lead bytes from 0xF0 up
        // begin four-byte characters, which need a surrogate pair. An ASCII letter followed by one
        // four-byte character gives 1 + 2 = 3.
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string TypedStreamArchive(const TypedStreamBody& body) {
    Writer out;
    out.Shared("@");
    if (body.immutable) {
        out.Object({{"NSAttributedString", 0}, {"NSObject", 0}});
    } else {
        out.Object({{"NSMutableAttributedString", 0}, {"NSAttributedString", 0}, {"NSObject", 0}});
    }
    out.StringObject(body.text, body.immutable);
    std::vector<TypedStreamRun> runs = body.runs;
    // The default run spans the whole text in UTF-16 units and carries the message-part attribute
    // with the value "0".
    if (runs.empty()) runs.push_back({Utf16Length(body.text), {{kMessagePart, "0"}}});
    // Run indices start at 1 and rise by one per run.
    int64_t index = 1;
    for (const TypedStreamRun& run : runs) {
        out.Shared("iI");
        out.Int(index++);
        out.Int(run.length);
        Dictionary(out, run);
    }
    out.End();
    return out.Take();
}

}  // namespace testsupport
