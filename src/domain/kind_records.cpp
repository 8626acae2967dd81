#include "domain/kind_records.h"

Contact::~Contact() {
    for (ContactProperty* property : properties) delete property;
}

Sms::~Sms() {
    for (Message* message : messages) delete message;
}
