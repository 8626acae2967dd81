#ifndef LIBARK_KINDS_HISTORY_H
#define LIBARK_KINDS_HISTORY_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class History : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
