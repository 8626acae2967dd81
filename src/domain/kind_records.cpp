#include "domain/kind_records.h"

#include <wx/bitmap.h>

Contact::~Contact() {
    for (ContactProperty* property : properties) delete property;
}

Sms::~Sms() {
    for (Message* message : messages) delete message;
}

Photo::~Photo() { delete thumbnail; }
