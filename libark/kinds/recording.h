#ifndef LIBARK_KINDS_RECORDING_H
#define LIBARK_KINDS_RECORDING_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class Recording : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
