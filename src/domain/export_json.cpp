// JSON documents of the exported records; the schema is docs/export-formats.md.
#include <nlohmann/json.hpp>

#include "domain/domain_export_file.h"
#include "domain/export_report.h"
#include "domain/export_source.h"

namespace {

using json = nlohmann::ordered_json;

// Written as the document's "version" beside the fixed schema name.
constexpr int kSchemaVersion = 1;

// Every text field goes through Utf8Cell, so values reach the JSON as UTF-8 strings.
json Text(const wxString& text) { return Utf8Cell(text); }

// One key per source fact. If two facts share a key, the later value replaces the earlier one.
json Source(const ExportObj& obj) {
    json source = json::object();
    for (const SourceFact& fact : SourceFacts(obj)) source[fact.key] = fact.value;
    return source;
}

}  // namespace

// Holds the ordered_json document behind a pointer. Keys keep the order in which they are
// inserted, so the output follows the order written in each Add.
struct JsonDocument::Items {
    json document;
};

// Fills the fixed header before any Add, and each Add appends one object to "items". A kind that
// FindKind does not know is written as an empty string.
JsonDocument::JsonDocument(const ExportObj& obj) : items_(std::make_unique<Items>()) {
    json& document = items_->document;
    document["schema"] = "quillmark-export";
    document["version"] = kSchemaVersion;
    const KindDescription* kind = FindKind(obj.kind);
    document["kind"] = kind != nullptr ? kind->key : "";
    document["source"] = Source(obj);
    document["items"] = json::array();
}

// Defined here, where Items is a complete type, because unique_ptr needs that to destroy it.
JsonDocument::~JsonDocument() = default;

void JsonDocument::Add(const CallHistory& call) {
    // The missed flag stays a JSON boolean. Every other field is text as the record holds it.
    items_->document["items"].push_back({{"name", Text(call.name)},
                                         {"phone_number", Text(call.address)},
                                         {"date", Text(call.date)},
                                         {"type", Text(call.type)},
                                         {"duration", Text(call.duration)},
                                         {"call_kind", Text(call.call_kind)},
                                         {"missed", call.missed},
                                         {"participants", Text(call.participants)}});
}

void JsonDocument::Add(const Contact& contact) {
    json properties = json::array();
    // property_kinds runs parallel to properties. A property with no matching kind entry gets an
    // empty kind.
    for (size_t i = 0; i < contact.properties.size(); ++i) {
        const ContactProperty* property = contact.properties[i];
        properties.push_back(
            {{"label", Text(property->first)},
             {"value", Text(property->second)},
             {"kind", i < contact.property_kinds.size() ? Text(contact.property_kinds[i]) : ""}});
    }
    items_->document["items"].push_back({{"name", Text(contact.name)},
                                         {"organization", Text(contact.organization)},
                                         {"department", Text(contact.department)},
                                         {"note", Text(contact.note)},
                                         {"birthday", Text(contact.birthday)},
                                         {"job_title", Text(contact.jobTitle)},
                                         {"nick_name", Text(contact.nickName)},
                                         {"created", Text(contact.creationDate)},
                                         {"properties", std::move(properties)}});
}

void JsonDocument::Add(const Sms& conversation) {
    json messages = json::array();
    for (const Message* message : conversation.messages) {
        json reactions = json::array();
        for (const MessageReaction& reaction : message->reactions) {
            // by_owner is true for any nonzero reaction type.
            reactions.push_back({{"kind", Text(reaction.kind)},
                                 {"emoji", Text(reaction.emoji)},
                                 {"by_owner", reaction.type != 0},
                                 {"sender", Text(reaction.sender)},
                                 {"sender_name", Text(reaction.senderName)}});
        }
        json attachments = json::array();
        for (const MessageAttachment& attachment : message->attachments) {
            attachments.push_back({{"name", Text(attachment.fileName)},
                                   {"mime_type", Text(attachment.mimeType)},
                                   {"size", attachment.size},
                                   {"in_backup", !attachment.path.empty()}});
        }
        // A nonzero message type means the message was sent, and zero means it was received.
        messages.push_back({{"date", Text(message->date)},
                            {"direction", message->type != 0 ? "sent" : "received"},
                            {"service", Text(message->service)},
                            {"text", Text(message->text)},
                            {"sender", Text(message->sender)},
                            {"sender_name", Text(message->senderName)},
                            {"edited", message->edited},
                            {"unsent", message->unsent},
                            {"reactions", std::move(reactions)},
                            {"attachments", std::move(attachments)}});
    }
    // Each conversation is one item. Its messages are nested in their stored order, each with its
    // reactions and attachments.
    items_->document["items"].push_back({{"name", Text(conversation.another)},
                                         {"phone_number", Text(conversation.phone)},
                                         {"group", conversation.group},
                                         {"messages", std::move(messages)}});
}

void JsonDocument::Add(const Note& note) {
    items_->document["items"].push_back({{"created", Text(note.create_date)},
                                         {"modified", Text(note.modify_date)},
                                         {"title", Text(note.title)},
                                         {"body", Text(note.body)},
                                         {"folder", Text(note.folder)},
                                         {"locked", note.locked},
                                         {"deleted", note.deleted}});
}

void JsonDocument::Add(const SafariHistory& entry) {
    items_->document["items"].push_back(
        {{"title", Text(entry.title)},
         {"type", Text(entry.type)},
         {"url", Text(entry.url)},
         {"profile", Text(entry.profile)}});
}

void JsonDocument::Add(const Calendar& item) {
    items_->document["items"].push_back({{"title", Text(item.title)},
                                         {"location", Text(item.location)},
                                         {"description", Text(item.description)},
                                         {"url", Text(item.url)},
                                         {"start", Text(item.start_date)},
                                         {"end", Text(item.end_date)},
                                         {"time_zone", Text(item.area)},
                                         {"all_day", item.all_day == "YES"},
                                         {"status", Text(item.status)},
                                         {"list", Text(item.list)},
                                         {"created", Text(item.creation_date)},
                                         {"completed", Text(item.completion_date)}});
}

// copiedAs is already UTF-8 and is written as given. It names where the recording was copied.
void JsonDocument::Add(const VoiceMemos& memo, const std::string& copiedAs) {
    items_->document["items"].push_back({{"name", Text(memo.name)},
                                         {"title", Text(memo.title)},
                                         {"date", Text(memo.date)},
                                         {"duration", Text(memo.duration)},
                                         {"size", Text(memo.size)},
                                         {"file", copiedAs},
                                         {"deleted", memo.deleted},
                                         {"folder", Text(memo.folder)}});
}

// file carries the name the picture was copied under, written unconverted like a memo's.
void JsonDocument::Add(const Photo& picture, const std::string& copiedAs) {
    items_->document["items"].push_back({{"name", Text(picture.file_name)},
                                         {"size", Text(picture.size)},
                                         {"file", copiedAs},
                                         {"hidden", picture.hidden},
                                         {"deleted", picture.deleted},
                                         {"live_video_name", Text(picture.live_video_name)}});
}

bool JsonDocument::Write(const std::string& path) const {
    // Texts from a device may hold byte sequences that are not UTF-8: replaced, never a throw.
    const std::string text =
        items_->document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    return WriteWholeFile(path, text);
}
