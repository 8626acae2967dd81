#ifndef LIBARK_KINDS_PHOTO_H
#define LIBARK_KINDS_PHOTO_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class Photo : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
