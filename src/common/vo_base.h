#ifndef QUILLMARK_COMMON_VO_BASE_H
#define QUILLMARK_COMMON_VO_BASE_H

#include <cstddef>
#include <cstdint>

// The liveness check exists to look at objects that may already be destroyed.
#define VO_LIVENESS_CHECK __attribute__((no_sanitize("vptr")))

// Root of the application's data classes. The self marker is cleared on destruction, so a stale
// pointer to a destroyed object fails IsAlive() for as long as its memory is not reused.
class VoBase {
public:
    VoBase() : self_(this), reserved_(0), selfCopy_(this), state_(0) {}
    VoBase(const VoBase&) : VoBase() {}
    VoBase& operator=(const VoBase&) { return *this; }
    // A volatile store: the compiler must not drop a write into an object that is going away.
    virtual ~VoBase() { static_cast<VoBase* volatile&>(self_) = nullptr; }

    VO_LIVENESS_CHECK bool IsAlive() const { return self_ == selfCopy_ && state_ == 0; }

private:
    VoBase* self_;
    uint32_t reserved_;
    VoBase* selfCopy_;
    int32_t state_;
};

// Hooks that liveness checks call. They return at once, so a failed check never interrupts the
// caller; they exist so a debugger can stop on them.
struct VoException {
    static void ThrowException();
    static void ThrowObjectNotAliveException();
    static void ThrowObjectIsNullException();
};

// Liveness check at a use site: calls the hook and yields false for a dead or null object.
VO_LIVENESS_CHECK inline bool VoCheckAlive(const VoBase* object) {
    if (object == nullptr) {
        VoException::ThrowObjectIsNullException();
        return false;
    }
    if (!object->IsAlive()) {
        VoException::ThrowObjectNotAliveException();
        return false;
    }
    return true;
}

void* VoMalloc(const char* file, int line, size_t size);
void* VoCalloc(const char* file, int line, size_t count, size_t size);
void VoFree(const char* file, int line, void* p);
char* VoStrdup(const char* file, int line, const char* s);

// Leak table: a non-zero flag records "file:line:text:flag:address" for the address, flag 0
// releases it.
void VoDetect(const char* file, int line, const char* text, int flag, void* address);
// Prints the count of recorded objects, then each record in address order, to standard output.
void VoPrintMemoryLeak();
long VoLeakCount();

#define VO_MALLOC(size) VoMalloc(__FILE__, __LINE__, (size))
#define VO_CALLOC(count, size) VoCalloc(__FILE__, __LINE__, (count), (size))
#define VO_FREE(p) VoFree(__FILE__, __LINE__, (p))
#define VO_STRDUP(s) VoStrdup(__FILE__, __LINE__, (s))

#endif
