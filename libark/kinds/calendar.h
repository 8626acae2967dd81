#ifndef LIBARK_KINDS_CALENDAR_H
#define LIBARK_KINDS_CALENDAR_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class Calendar : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
