#include "sms_attachment.h"

plist_t SmsAttachment::FindContent(void*, int) { return nullptr; }
