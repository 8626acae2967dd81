#include <plist/plist.h>

#include <functional>

#include "common/file_util.h"
#include "domain/domain_ark.h"
#include "domain/kind_records.h"
#include "thread/dh_thread_event.h"

namespace {

wxString GetPlistStringToWxString(void* node) {
    if (node == nullptr || plist_get_node_type(static_cast<plist_t>(node)) != PLIST_STRING) {
        return wxString();
    }
    char* text = nullptr;
    plist_get_string_val(static_cast<plist_t>(node), &text);
    wxString result = text != nullptr ? wxString::FromUTF8(text) : wxString();
    free(text);
    return result;
}

wxString StringOf(plist_t dict, const char* key) {
    if (plist_get_node_type(dict) != PLIST_DICT) return wxString();
    return GetPlistStringToWxString(plist_dict_get_item(dict, key));
}

uint64_t UIntOf(plist_t dict, const char* key) {
    if (plist_get_node_type(dict) != PLIST_DICT) return 0;
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) return 0;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

// Iterates instead of indexing: indexed access to a long array walks its nodes each time.
void ForEachArrayItem(plist_t array, const std::function<void(plist_t)>& visit) {
    if (array == nullptr || plist_get_node_type(array) != PLIST_ARRAY) return;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(array, iter, &item);
        if (item == nullptr) break;
        visit(item);
    }
    free(iter);
}

wxString SizeOf(plist_t dict) { return FileUtil::ZLGetFormatSizeFromBytes(UIntOf(dict, "size")); }

plist_t GetContentList(Device* device, iDeviceContentType type) {
    if (DomainArk::service == nullptr) return nullptr;
    auto get = reinterpret_cast<ArkGetContentListFn>(DomainArk::service[kArkSlotGetContentList]);
    return get(device->backup, type);
}

// The one-kind steps: ask libArk, build one record per element, free the tree, hand the vector
// over. The vector goes out even when empty: the window counts one event per kind.
template <typename Record>
void LoadOneKind(Device* device, wxEvtHandler* handler, iDeviceContentType type,
                 TreeCtrlIcon_Kind kind, const std::function<void(Record&, plist_t)>& fill) {
    VoCheckAlive(device);
    plist_t list = GetContentList(device, type);
    auto* records = new std::vector<Record*>;
    auto* event = new DhThreadEvent(wxEVT_THREAD, kind);
    event->m_data = records;
    if (list != nullptr) {
        if (plist_get_node_type(list) == PLIST_ARRAY) records->reserve(plist_array_get_size(list));
        ForEachArrayItem(list, [&](plist_t item) {
            auto* record = new Record;
            records->push_back(record);
            fill(*record, item);
        });
        plist_free(list);
    }
    PostThreadResult(handler, event);
}

void FillCallHistory(CallHistory& call, plist_t item) {
    call.name = StringOf(item, "name");
    call.address = StringOf(item, "address");
    call.date = StringOf(item, "date");
    call.type = StringOf(item, "type");
    call.duration = StringOf(item, "duration");
}

// A label used once carries a string; a repeated label carries an array of its values in order.
void AppendProperties(Contact& contact, plist_t properties) {
    if (properties == nullptr || plist_get_node_type(properties) != PLIST_DICT) return;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(properties, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(properties, iter, &key, &value);
        if (value == nullptr) {
            free(key);
            break;
        }
        if (key != nullptr && key[0] != '\0') {
            const wxString label = wxString::FromUTF8(key);
            if (plist_get_node_type(value) == PLIST_ARRAY) {
                ForEachArrayItem(value, [&](plist_t text) {
                    contact.properties.push_back(
                        new ContactProperty(label, GetPlistStringToWxString(text)));
                });
            } else {
                contact.properties.push_back(
                    new ContactProperty(label, GetPlistStringToWxString(value)));
            }
        }
        free(key);
    }
    free(iter);
}

void FillContact(Contact& contact, plist_t item) {
    contact.name = StringOf(item, "name");
    contact.organization = StringOf(item, "organization");
    contact.department = StringOf(item, "department");
    contact.note = StringOf(item, "note");
    contact.birthday = StringOf(item, "birthday");
    contact.jobTitle = StringOf(item, "jobTitle");
    contact.nickName = StringOf(item, "nickName");
    contact.creationDate = StringOf(item, "creationDate");
    if (plist_get_node_type(item) == PLIST_DICT) {
        AppendProperties(contact, plist_dict_get_item(item, "properties"));
    }
}

// Appends one part per dictionary of the message's array under key.
template <typename Part, typename Fill>
void FillParts(plist_t message, const char* key, std::vector<Part>* parts, Fill fill) {
    plist_t list = plist_dict_get_item(message, key);
    if (plist_get_node_type(list) != PLIST_ARRAY) return;
    ForEachArrayItem(list, [&](plist_t item) {
        Part part;
        fill(part, item);
        parts->push_back(part);
    });
}

void FillAttachment(MessageAttachment& attachment, plist_t item) {
    attachment.fileName = StringOf(item, "file_name");
    attachment.mimeType = StringOf(item, "mime_type");
    attachment.path = StringOf(item, "path");
    attachment.size = UIntOf(item, "size");
}

void FillReaction(MessageReaction& reaction, plist_t item) {
    reaction.kind = StringOf(item, "kind");
    reaction.emoji = StringOf(item, "emoji");
    reaction.sender = StringOf(item, "sender");
    reaction.senderName = StringOf(item, "sender_name");
    reaction.type = UIntOf(item, "type");
}

void FillMessage(Message& message, plist_t item) {
    message.country = StringOf(item, "country");
    message.service = StringOf(item, "service");
    message.text = StringOf(item, "text");
    message.date = StringOf(item, "date");
    message.type = UIntOf(item, "type");
    message.sender = StringOf(item, "sender");
    message.senderName = StringOf(item, "sender_name");
    message.edited = UIntOf(item, "edited") != 0;
    message.unsent = UIntOf(item, "unsent") != 0;
    if (plist_get_node_type(item) != PLIST_DICT) return;
    FillParts(item, "attachments", &message.attachments, FillAttachment);
    FillParts(item, "reactions", &message.reactions, FillReaction);
}

void FillSms(Sms& sms, plist_t item) {
    sms.id = StringOf(item, "id");
    sms.phone = StringOf(item, "phone");
    sms.another = StringOf(item, "another");
    sms.group = UIntOf(item, "group") != 0;
    if (plist_get_node_type(item) != PLIST_DICT) return;
    plist_t messages = plist_dict_get_item(item, "message");
    if (messages == nullptr || plist_get_node_type(messages) != PLIST_ARRAY) return;
    sms.messages.reserve(plist_array_get_size(messages));
    ForEachArrayItem(messages, [&](plist_t element) {
        auto* message = new Message;
        sms.messages.push_back(message);
        FillMessage(*message, element);
    });
}

void FillNote(Note& note, plist_t item) {
    note.create_date = StringOf(item, "create_date");
    note.modify_date = StringOf(item, "modify_date");
    note.title = StringOf(item, "title");
    note.body = StringOf(item, "body");
}

void FillSafariHistory(SafariHistory& history, plist_t item) {
    history.title = StringOf(item, "title");
    history.type = StringOf(item, "type");
    history.url = StringOf(item, "url");
}

void FillCalendar(Calendar& event, plist_t item) {
    event.title = StringOf(item, "title");
    event.location = StringOf(item, "location");
    event.description = StringOf(item, "description");
    event.url = StringOf(item, "url");
    event.start_date = StringOf(item, "start_date");
    event.end_date = StringOf(item, "end_date");
    event.area = StringOf(item, "area");
    event.all_day = StringOf(item, "all_day");
    event.status = StringOf(item, "status");
}

void FillVoiceMemos(VoiceMemos& memo, plist_t item) {
    memo.name = StringOf(item, "name");
    memo.duration = StringOf(item, "duration");
    memo.date = StringOf(item, "date");
    memo.title = StringOf(item, "title");
    memo.path = StringOf(item, "path");
    memo.size = SizeOf(item);
}

void FillPhoto(Photo& photo, plist_t item) {
    photo.file_name = StringOf(item, "file_name");
    photo.path = StringOf(item, "path");
    photo.size = SizeOf(item);
}

void LoadCalendar(Device* device, wxEvtHandler* handler, iDeviceContentType type,
                  TreeCtrlIcon_Kind kind) {
    LoadOneKind<Calendar>(device, handler, type, kind, FillCalendar);
}

void LoadPhotos(Device* device, wxEvtHandler* handler, iDeviceContentType type,
                TreeCtrlIcon_Kind kind) {
    LoadOneKind<Photo>(device, handler, type, kind, FillPhoto);
}

}  // namespace

void DomainArk::LoadKindData(void* argument) {
    auto* request = static_cast<LoadRequest*>(argument);
    Device* device = request->device;
    wxEvtHandler* handler = request->handler;
    if (service != nullptr) {
        reinterpret_cast<ArkAnalyzeBackupFn>(service[kArkSlotAnalyzeBackup])(device->backup);
    }
    LoadOneKind<Contact>(device, handler, kContentContacts, TreeCtrlIcon_Contacts, FillContact);
    LoadOneKind<CallHistory>(device, handler, kContentCallHistory, TreeCtrlIcon_CallHistory,
                             FillCallHistory);
    LoadOneKind<Note>(device, handler, kContentNotes, TreeCtrlIcon_Notes, FillNote);
    LoadOneKind<SafariHistory>(device, handler, kContentSafari, TreeCtrlIcon_Safari,
                               FillSafariHistory);
    LoadCalendar(device, handler, kContentCalendar, TreeCtrlIcon_Calendar);
    LoadCalendar(device, handler, kContentReminders, TreeCtrlIcon_Reminders);
    LoadOneKind<Sms>(device, handler, kContentMessages, TreeCtrlIcon_Messages, FillSms);
    LoadPhotos(device, handler, kContentMessageAttachments, TreeCtrlIcon_MessageAttachments);
    LoadOneKind<VoiceMemos>(device, handler, kContentVoiceMemos, TreeCtrlIcon_VoiceMemos,
                            FillVoiceMemos);
    LoadPhotos(device, handler, kContentCameraRoll, TreeCtrlIcon_CameraRoll);
    LoadPhotos(device, handler, kContentPhotos, TreeCtrlIcon_Photos);
    delete request;
}
