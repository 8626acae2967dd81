#ifndef LIBARK_KINDS_CALL_HISTORY_H
#define LIBARK_KINDS_CALL_HISTORY_H

#include "kind.h"

class Contact;

// Placeholder until its reader lands; answers nothing.
class CallHistory : public Kind {
public:
    plist_t FindContent(void* device, int selector) override;
    void SetContact(Contact* contact) { contact_ = contact; }

private:
    Contact* contact_ = nullptr;  // not owned
};

#endif
