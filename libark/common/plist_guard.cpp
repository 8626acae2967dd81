#include "plist_guard.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "read_problem.h"

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr size_t kMagicSize = 8;
constexpr size_t kTrailerSize = 32;

enum Marker : unsigned char { kArray = 0xA, kSet = 0xC, kDict = 0xD, kInt = 0x1 };

uint64_t BigEndian(const unsigned char* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

// The object table of a binary list, with every bound checked before it is used.
class BinaryObjects {
public:
    BinaryObjects(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // False for input that is not a binary list libplist would take apart.
    bool ReadTrailer() {
        if (size_ < kMagicSize + kTrailerSize ||
            std::memcmp(data_, kBinaryMagic, kMagicSize) != 0) {
            return false;
        }
        const unsigned char* trailer = data_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = BigEndian(trailer + 8, 8);
        top_ = BigEndian(trailer + 16, 8);
        tableOffset_ = BigEndian(trailer + 24, 8);
        const uint64_t end = size_ - kTrailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (count_ == 0 || top_ >= count_ || tableOffset_ < kMagicSize || tableOffset_ > end) {
            return false;
        }
        return count_ <= (end - tableOffset_) / offsetSize_;
    }

    uint64_t Count() const { return count_; }
    uint64_t Top() const { return top_; }

    // The references an object holds (none for scalars); false when they lie out of bounds.
    bool References(uint64_t object, std::vector<uint64_t>* refs) const {
        refs->clear();
        const uint64_t offset = BigEndian(data_ + tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < kMagicSize || offset >= tableOffset_) return false;
        const unsigned char marker = data_[offset];
        const unsigned char type = marker >> 4;
        if (type != kArray && type != kSet && type != kDict) return true;
        uint64_t cursor = offset + 1;
        uint64_t length = marker & 0xF;
        if (length == 0xF) {
            if (cursor >= tableOffset_ || (data_[cursor] >> 4) != kInt) return false;
            const size_t width = size_t{1} << (data_[cursor] & 0xF);
            if (width > 8 || tableOffset_ - cursor - 1 < width) return false;
            length = BigEndian(data_ + cursor + 1, width);
            cursor += 1 + width;
        }
        if (type == kDict) {
            if (length > UINT64_MAX / 2) return false;
            length *= 2;
        }
        if (length > (tableOffset_ - cursor) / refSize_) return false;
        refs->reserve(length);
        for (uint64_t i = 0; i < length; ++i) {
            const uint64_t ref = BigEndian(data_ + cursor + i * refSize_, refSize_);
            if (ref >= count_) return false;
            refs->push_back(ref);
        }
        return true;
    }

private:
    const unsigned char* data_;
    size_t size_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    uint64_t count_ = 0;
    uint64_t top_ = 0;
    uint64_t tableOffset_ = 0;
};

// Depth-first over the object graph without recursion, each object expanded once: a reference
// back into the current path is a cycle, and the nodes of the tree libplist would build add up
// from the objects' own counts.
class BinaryWalk {
public:
    explicit BinaryWalk(const BinaryObjects& objects)
        : objects_(objects),
          state_(objects.Count(), kNew),
          height_(objects.Count(), 0),
          nodes_(objects.Count(), 0) {}

    const char* Run() {
        if (!Enter(objects_.Top())) return problem_;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.refs.size()) {
                Leave(frame);
                stack_.pop_back();
                continue;
            }
            const uint64_t child = frame.refs[frame.next++];
            if (state_[child] == kOnPath) return readproblem::kDamaged;
            if (state_[child] == kDone) {
                if (!Visited(child)) return problem_;
                continue;
            }
            if (!Enter(child)) return problem_;
        }
        return nodes_[objects_.Top()] > kMaxPlistNodes ? readproblem::kTooManyEntries : nullptr;
    }

private:
    enum State : unsigned char { kNew, kOnPath, kDone };
    struct Frame {
        uint64_t object;
        std::vector<uint64_t> refs;
        size_t next = 0;
        uint64_t height = 0;  // of the tallest child so far
        uint64_t nodes = 1;
    };

    bool Enter(uint64_t object) {
        if (stack_.size() >= kMaxPlistDepth) {
            problem_ = readproblem::kTooDeep;
            return false;
        }
        Frame frame;
        frame.object = object;
        // Out-of-bounds references are left for the parser to refuse.
        if (!objects_.References(object, &frame.refs)) frame.refs.clear();
        state_[object] = kOnPath;
        stack_.push_back(std::move(frame));
        return true;
    }

    // A finished child adds its height and nodes to the frame on top.
    bool Visited(uint64_t child) {
        Frame& parent = stack_.back();
        if (stack_.size() + height_[child] > kMaxPlistDepth) {
            problem_ = readproblem::kTooDeep;
            return false;
        }
        if (height_[child] > parent.height) parent.height = height_[child];
        parent.nodes += nodes_[child];
        if (parent.nodes > kMaxPlistNodes) {
            problem_ = readproblem::kTooManyEntries;
            return false;
        }
        return true;
    }

    void Leave(const Frame& frame) {
        state_[frame.object] = kDone;
        height_[frame.object] = frame.height + 1;
        nodes_[frame.object] = frame.nodes;
        if (stack_.size() >= 2) {
            Frame& parent = stack_[stack_.size() - 2];
            if (height_[frame.object] > parent.height) parent.height = height_[frame.object];
            parent.nodes += frame.nodes;
            if (parent.nodes > kMaxPlistNodes) parent.nodes = kMaxPlistNodes + 1;
        }
    }

    const BinaryObjects& objects_;
    std::vector<unsigned char> state_;
    std::vector<uint64_t> height_;
    std::vector<uint64_t> nodes_;
    std::vector<Frame> stack_;
    const char* problem_ = nullptr;
};

struct XmlDepth {
    XML_Parser parser;
    size_t depth = 0;
    const char* problem = nullptr;
};

void XMLCALL StartElement(void* data, const XML_Char*, const XML_Char**) {
    auto* state = static_cast<XmlDepth*>(data);
    // One element more than the nesting: the <plist> element around the top node.
    if (++state->depth > kMaxPlistDepth + 1) {
        state->problem = readproblem::kTooDeep;
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void XMLCALL EndElement(void* data, const XML_Char*) { --static_cast<XmlDepth*>(data)->depth; }

// Property lists declare no entities; declaring them is how small files expand without bound.
void XMLCALL EntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* state = static_cast<XmlDepth*>(data);
    state->problem = readproblem::kDamaged;
    XML_StopParser(state->parser, XML_FALSE);
}

}  // namespace

const char* BinaryPlistProblem(const unsigned char* data, size_t size) {
    BinaryObjects objects(data, size);
    if (!objects.ReadTrailer()) return nullptr;
    return BinaryWalk(objects).Run();
}

const char* XmlPlistProblem(const char* data, size_t size) {
    XmlDepth state;
    state.parser = XML_ParserCreate(nullptr);
    if (state.parser == nullptr) return readproblem::kTooLarge;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, StartElement, EndElement);
    XML_SetEntityDeclHandler(state.parser, EntityDecl);
    // Expat takes an int length: a larger document goes in pieces.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t offset = 0; offset < size && state.problem == nullptr;) {
        const size_t piece = size - offset < kPiece ? size - offset : kPiece;
        const bool last = offset + piece == size;
        if (XML_Parse(state.parser, data + offset, static_cast<int>(piece), last) !=
            XML_STATUS_OK) {
            break;
        }
        offset += piece;
    }
    XML_ParserFree(state.parser);
    return state.problem;
}
