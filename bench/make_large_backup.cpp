// Writes one large Manifest.db backup for the benchmarks: 300,000 manifest rows, 200,000
// messages in 3,000 conversations, 10,000 contacts with 3 numbers each, 50,000 calls, 30,000
// photos with files, 2,000 notes and 20,000 Safari visits; and the stores of current devices:
// 2,000 voice memos in CloudRecordings.db, 10,000 reminders, a second Safari profile of 5,000
// visits and 500 open tabs. With a password, the same backup is written encrypted as a device
// does it (10,000,000 + 10,000 key-derivation rounds) into "large-encrypted".
//   make_large_backup OUTPUT_ROOT [PASSWORD]
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "backup_encryption.h"
#include "call_history_fixture.h"
#include "contacts_fixture.h"
#include "notes_fixture.h"
#include "photos_fixture.h"
#include "recordings_fixture.h"
#include "reminders_fixture.h"
#include "safari_fixture.h"
#include "message_store_fixture.h"
#include "typed_stream_archive.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

constexpr int kManifestRows = 300000;
constexpr int kConversations = 3000;
constexpr int kMessages = 200000;
constexpr int kContacts = 10000;
constexpr int kCalls = 50000;
constexpr int kPhotos = 30000;
constexpr int kNotes = 2000;
constexpr int kVisits = 20000;
constexpr int kCloudMemos = 2000;
constexpr int kReminders = 10000;
constexpr int kProfileVisits = 5000;
constexpr int kOpenTabs = 500;
constexpr double kNow = 732099600;  // 2024-03-14 in seconds since 2001

std::string Number(int person, int slot) {
    char text[32];
    std::snprintf(text, sizeof(text), "+1%03d555%04d", 200 + slot * 100 + person / 10000,
                  person % 10000);
    return text;
}

AddressBookRows Contacts() {
    AddressBookRows rows;
    int64_t uid = 1;
    for (int i = 0; i < kContacts; ++i) {
        AbPersonRow person;
        person.rowid = i + 1;
        person.first = "First" + std::to_string(i);
        person.last = "Last" + std::to_string(i);
        person.creationDate = static_cast<int64_t>(kNow) - i * 60;
        rows.persons.push_back(person);
        const char* labels[] = {"Mobile", "Home", "Work"};
        for (int slot = 0; slot < 3; ++slot) {
            rows.multiValues.push_back(
                {uid++, i + 1, kAbPhone, StandardLabel(labels[slot]), Number(i, slot)});
        }
    }
    return rows;
}

constexpr int kGroupEvery = 10;        // every tenth conversation is a group of three
constexpr int kAttachmentEvery = 50;   // one message in fifty carries a picture
constexpr int kReactionEvery = 40;     // one message in forty is a reaction to the one before

std::string AttachmentPath(int i) {
    return "Library/SMS/Attachments/" + std::to_string(i % 100) + "/IMG_" + std::to_string(i) +
           ".jpg";
}

// A store of current shape: groups, own messages in them, half the texts only in
// attributedBody, pictures (half of them in the backup) and reactions.
MessageStore Messages() {
    MessageStore store;
    store.shape = MessageStoreShape::kIos18;
    for (int c = 0; c < kConversations; ++c) {
        std::string id = Number(c * 7, 0);
        if (c % 3 == 0) id = "+44207946" + std::to_string(c);
        if (c % kGroupEvery == 0) {
            store.chats.push_back({"chat" + std::to_string(c),
                                   {id, Number(c * 7 + 1, 0), Number(c * 7 + 2, 1)}, true,
                                   c % 20 == 0 ? "Group " + std::to_string(c) : ""});
        } else {
            store.chats.push_back({id, {id}, false, ""});
        }
    }
    store.messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        StoreMessage message;
        message.chat = static_cast<size_t>(i % kConversations);
        const StoreChat& chat = store.chats[message.chat];
        if (i % 2 != 0) message.sender = chat.members[static_cast<size_t>(i / 2) % chat.members.size()];
        const std::string text = "Message number " + std::to_string(i) + " with a little text in it";
        if (i % 4 < 2) {
            message.body = TypedStreamArchive({text, {}, false});
        } else {
            message.text = text;
        }
        message.date = (static_cast<int64_t>(kNow) - kMessages + i) * 1000000000LL;
        if (i % kReactionEvery == kReactionEvery - 1 && i >= kConversations) {
            message.reactionType = 2000 + i % 6;
            message.target = static_cast<size_t>(i - kConversations);
            message.text = std::nullopt;
            message.body = std::nullopt;
        }
        store.messages.push_back(std::move(message));
        if (i % kAttachmentEvery == 0) {
            store.attachments.push_back(
                {static_cast<size_t>(i), "~/" + AttachmentPath(i), "image/jpeg", std::nullopt});
        }
    }
    return store;
}

void AddAttachmentFiles(BackupBuilder& backup) {
    for (int i = 0; i < kMessages; i += kAttachmentEvery * 2) {
        backup.AddFile("MediaDomain", AttachmentPath(i), "picture " + std::to_string(i));
    }
}

std::vector<CallRecordRow> Calls() {
    std::vector<CallRecordRow> rows(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        rows[i].address = Number(i % kContacts, i % 3);
        rows[i].date = kNow - i * 600.0;
        rows[i].originated = i % 2;
        rows[i].duration = i % 900;
        rows[i].isoCountryCode = "us";
        rows[i].serviceProvider = "com.apple.Telephony";
        rows[i].location = "California";
        // Current stores: FaceTime calls, missed calls and a few group calls.
        rows[i].callType = i % 5 == 0 ? 8 : 1;
        rows[i].answered = i % 7 == 0 ? 0 : 1;
        if (i % 100 == 0) rows[i].participants = {Number(i % kContacts, 1), Number(i % kContacts, 2)};
    }
    return rows;
}

std::vector<NoteStoreRow> Notes() {
    std::vector<NoteStoreRow> rows(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        rows[i].created = kNow - i * 3600.0;
        rows[i].modified = kNow - i * 1800.0;
        rows[i].title = "Note " + std::to_string(i);
        std::string text = rows[i].title.value() + "\n";
        for (int line = 0; line < 20; ++line) text += "A line of the note's body text.\n";
        rows[i].data = GzipNoteBody(text);
        // As current devices keep them: in folders, some locked, some in the trash.
        rows[i].folder = i % 50 == 0 ? "Recently Deleted" : "Folder " + std::to_string(i % 20);
        rows[i].inTrash = i % 50 == 0;
        rows[i].locked = i % 40 == 1;
    }
    return rows;
}

void AddVoiceMemos(BackupBuilder& backup, const TempDir& scratch) {
    const char* domain = "AppDomainGroup-group.com.apple.VoiceMemos.shared";
    std::vector<CloudRecordingRow> rows(kCloudMemos);
    for (int i = 0; i < kCloudMemos; ++i) {
        const std::string name = "20240314 " + std::to_string(100000 + i) + ".m4a";
        rows[i] = {kNow - i * 3600.0, 30.0 + i % 600, name, "", "Memo " + std::to_string(i),
                   i % 25 == 0 ? std::optional<double>(kNow) : std::nullopt};
        backup.AddFile(domain, "Recordings/" + name, "m4a bytes");
    }
    WriteCloudRecordingsDb(scratch.Path() + "CloudRecordings.db", rows);
    backup.AddFileFrom(domain, "Recordings/CloudRecordings.db",
                       scratch.Path() + "CloudRecordings.db");
}

void AddReminders(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<ReminderRow> rows(kReminders);
    for (int i = 0; i < kReminders; ++i) {
        rows[i].title = "Reminder " + std::to_string(i);
        rows[i].notes = "Some notes for reminder " + std::to_string(i);
        if (i % 3 != 0) rows[i].due = kNow + i * 600.0;
        rows[i].completed = i % 4 == 0;
        if (rows[i].completed) rows[i].completionDate = kNow - i;
        rows[i].creationDate = kNow - i * 3600.0;
        rows[i].list = "List " + std::to_string(i % 12);
    }
    WriteReminderStore(scratch.Path() + "reminders.sqlite", rows,
                       ReminderStoreLayout::kReminderTable);
    backup.AddFileFrom("AppDomainGroup-group.com.apple.reminders",
                       "Container_v1/Stores/Data-4B1E2C3D-5F60-4A7B-8C9D-0E1F2A3B4C5D.sqlite",
                       scratch.Path() + "reminders.sqlite");
}

void AddSafariProfileAndTabs(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<HistoryItemRow> items;
    std::vector<HistoryVisitRow> visits;
    for (int i = 0; i < kProfileVisits / 5; ++i) {
        items.push_back({i + 1, "https://work" + std::to_string(i) + ".example.com/", 5});
    }
    for (int i = 0; i < kProfileVisits; ++i) {
        visits.push_back({i % (kProfileVisits / 5) + 1, kNow - i * 60.0, "Work " + std::to_string(i)});
    }
    WriteHistoryDb(scratch.Path() + "ProfileHistory.db", items, visits);
    backup.AddFileFrom("HomeDomain", "Library/Safari/Profiles/6E0A-WORK/History.db",
                       scratch.Path() + "ProfileHistory.db");
    std::vector<OpenTabRow> tabs;
    for (int i = 0; i < kOpenTabs; ++i) {
        tabs.push_back({"Tab " + std::to_string(i), "https://tab" + std::to_string(i) + ".example/",
                        kNow - i * 30.0});
    }
    WriteSafariTabsDb(scratch.Path() + "SafariTabs.db", tabs, {{"6E0A-WORK", "Work"}});
    backup.AddFileFrom("HomeDomain", "Library/Safari/SafariTabs.db",
                       scratch.Path() + "SafariTabs.db");
}

void AddSafari(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<HistoryItemRow> items;
    std::vector<HistoryVisitRow> visits;
    for (int i = 0; i < kVisits / 4; ++i) {
        items.push_back({i + 1, "https://site" + std::to_string(i) + ".example.com/page", 4});
    }
    for (int i = 0; i < kVisits; ++i) {
        visits.push_back({i % (kVisits / 4) + 1, kNow - i * 90.0, "Page " + std::to_string(i)});
    }
    WriteHistoryDb(scratch.Path() + "History.db", items, visits);
    backup.AddFileFrom("AppDomain-com.apple.mobilesafari", "Library/Safari/History.db",
                       scratch.Path() + "History.db");
}

void AddPhotos(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<PhotoRow> rows;
    rows.reserve(kPhotos);
    for (int i = 0; i < kPhotos; ++i) {
        const bool cameraRoll = i % 10 != 0;
        const std::string folder =
            cameraRoll ? "DCIM/1" + std::to_string(i / 1000) + "APPLE" : "PhotoData/Sync/100SYNCD";
        const std::string name = "IMG_" + std::to_string(10000 + i) + ".JPG";
        rows.push_back({folder, name});
        backup.AddFile("CameraRollDomain", "Media/" + folder + "/" + name, "jpeg bytes");
    }
    WritePhotosDb(scratch.Path() + "Photos.sqlite", rows);
    backup.AddFileFrom("CameraRollDomain", "Media/PhotoData/Photos.sqlite",
                       scratch.Path() + "Photos.sqlite");
}

void WriteLarge(const std::string& root, const char* name, const BackupEncryption* encryption) {
    const auto start = std::chrono::steady_clock::now();
    TempDir scratch;
    BackupBuilder backup(root, name, ManifestFormat::kDb);
    PlistDict info;
    info.String("Device Name", "Benchmark iPhone").String("Product Type", "iPhone15,2");
    backup.WriteInfoPlist(info);
    if (encryption != nullptr) {
        PlistDict manifest;
        encryption->AddTo(manifest);
        backup.WriteManifestPlist(manifest);
        backup.Encrypt(encryption);
    }

    WriteAddressBook(scratch.Path() + "ab.sqlitedb", Contacts());
    backup.AddFileFrom("HomeDomain", "Library/AddressBook/AddressBook.sqlitedb",
                       scratch.Path() + "ab.sqlitedb");
    WriteMessageStore(scratch.Path() + "sms.db", Messages());
    backup.AddFileFrom("HomeDomain", "Library/SMS/sms.db", scratch.Path() + "sms.db");
    AddAttachmentFiles(backup);
    WriteCallHistoryStore(scratch.Path() + "calls", Calls(), CallStoreColumns::kWithProvider);
    backup.AddFileFrom("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata",
                       scratch.Path() + "calls");
    WriteNoteStoreDb(scratch.Path() + "notes", Notes(), NoteStoreLayout::kCreationDate3);
    backup.AddFileFrom("AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite",
                       scratch.Path() + "notes");
    AddSafari(backup, scratch);
    AddPhotos(backup, scratch);
    AddVoiceMemos(backup, scratch);
    AddReminders(backup, scratch);
    AddSafariProfileAndTabs(backup, scratch);
    // The rest of a device: small files of apps and settings.
    for (int i = 0; backup.RowCount() < kManifestRows; ++i) {
        backup.AddFile("AppDomain-com.example.app" + std::to_string(i % 200),
                       "Library/Caches/file" + std::to_string(i), "x");
    }
    backup.Finish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Wrote %s (%d manifest rows) in %.1f s\n", backup.Path().c_str(), kManifestRows,
                seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_ROOT [PASSWORD]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    WriteLarge(root, "large", nullptr);
    if (argc == 3) {
        KeybagOptions options;
        options.password = argv[2];
        options.iterations = 10000;
        options.dpIterations = 10000000;
        const BackupEncryption encryption(options);
        WriteLarge(root, "large-encrypted", &encryption);
    }
    return 0;
}
