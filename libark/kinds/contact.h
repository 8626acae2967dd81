#ifndef LIBARK_KINDS_CONTACT_H
#define LIBARK_KINDS_CONTACT_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class Contact : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
