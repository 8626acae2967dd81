#include "domain/kind_records.h"

#include <wx/bitmap.h>

Contact::~Contact() {
    for (ContactProperty* property : properties) delete property;
}

Sms::~Sms() {
    for (Message* message : messages) delete message;
}

Photo::~Photo() { delete thumbnail; }

size_t KindListSize(int kind, const void* list) {
    if (list == nullptr) return 0;
    switch (kind) {
        case TreeCtrlIcon_CallHistory:
            return static_cast<const CallHistoryList*>(list)->size();
        case TreeCtrlIcon_Contacts:
            return static_cast<const ContactList*>(list)->size();
        case TreeCtrlIcon_Messages:
            return static_cast<const SmsList*>(list)->size();
        case TreeCtrlIcon_Notes:
            return static_cast<const NoteList*>(list)->size();
        case TreeCtrlIcon_Safari:
            return static_cast<const SafariHistoryList*>(list)->size();
        case TreeCtrlIcon_Calendar:
        case TreeCtrlIcon_Reminders:
            return static_cast<const CalendarList*>(list)->size();
        case TreeCtrlIcon_VoiceMemos:
            return static_cast<const VoiceMemosList*>(list)->size();
        case TreeCtrlIcon_MessageAttachments:
        case TreeCtrlIcon_CameraRoll:
        case TreeCtrlIcon_Photos:
            return static_cast<const PhotoList*>(list)->size();
        default:
            return 0;
    }
}
