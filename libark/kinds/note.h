#ifndef LIBARK_KINDS_NOTE_H
#define LIBARK_KINDS_NOTE_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class Note : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
