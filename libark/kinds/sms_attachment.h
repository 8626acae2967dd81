#ifndef LIBARK_KINDS_SMS_ATTACHMENT_H
#define LIBARK_KINDS_SMS_ATTACHMENT_H

#include "kind.h"

// Placeholder until its reader lands; answers nothing.
class SmsAttachment : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
};

#endif
