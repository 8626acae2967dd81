// Writes one large Manifest.db backup for the benchmarks: 300,000 manifest rows, 200,000
// messages in 3,000 conversations with 4,000 pictures (half of them backed up), 10,000
// contacts with 3 numbers each, 50,000 calls, 30,000 photos with files, 2,000 notes, 20,000
// Safari visits, 10,000 calendar events, 2,000 reminders and 1,000 voice memos with files.
// SCALE (a whole number, 1 by default) multiplies every count, so that growth shows.
//   make_large_backup OUTPUT_ROOT [SCALE]
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "calendar_fixture.h"
#include "call_history_fixture.h"
#include "contacts_fixture.h"
#include "notes_fixture.h"
#include "photos_fixture.h"
#include "recordings_fixture.h"
#include "safari_fixture.h"
#include "message_store_fixture.h"
#include "typed_stream_archive.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Counts at scale 1; main multiplies them.
int gManifestRows = 300000;
int gConversations = 3000;
int gMessages = 200000;
int gContacts = 10000;
int gCalls = 50000;
int gPhotos = 30000;
int gNotes = 2000;
int gVisits = 20000;
int gEvents = 10000;
int gReminders = 2000;
int gMemos = 1000;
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
    for (int i = 0; i < gContacts; ++i) {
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
    for (int c = 0; c < gConversations; ++c) {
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
    store.messages.reserve(gMessages);
    for (int i = 0; i < gMessages; ++i) {
        StoreMessage message;
        message.chat = static_cast<size_t>(i % gConversations);
        const StoreChat& chat = store.chats[message.chat];
        if (i % 2 != 0) message.sender = chat.members[static_cast<size_t>(i / 2) % chat.members.size()];
        const std::string text = "Message number " + std::to_string(i) + " with a little text in it";
        if (i % 4 < 2) {
            message.body = TypedStreamArchive({text, {}, false});
        } else {
            message.text = text;
        }
        message.date = (static_cast<int64_t>(kNow) - gMessages + i) * 1000000000LL;
        if (i % kReactionEvery == kReactionEvery - 1 && i >= gConversations) {
            message.reactionType = 2000 + i % 6;
            message.target = static_cast<size_t>(i - gConversations);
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
    for (int i = 0; i < gMessages; i += kAttachmentEvery * 2) {
        backup.AddFile("MediaDomain", AttachmentPath(i), "picture " + std::to_string(i));
    }
}

std::vector<CallRecordRow> Calls() {
    std::vector<CallRecordRow> rows(gCalls);
    for (int i = 0; i < gCalls; ++i) {
        rows[i].address = Number(i % gContacts, i % 3);
        rows[i].date = kNow - i * 600.0;
        rows[i].originated = i % 2;
        rows[i].duration = i % 900;
        rows[i].isoCountryCode = "us";
        rows[i].serviceProvider = "com.apple.Telephony";
        rows[i].location = "California";
    }
    return rows;
}

std::vector<NoteStoreRow> Notes() {
    std::vector<NoteStoreRow> rows(gNotes);
    for (int i = 0; i < gNotes; ++i) {
        rows[i].created = kNow - i * 3600.0;
        rows[i].modified = kNow - i * 1800.0;
        rows[i].title = "Note " + std::to_string(i);
        std::string text = rows[i].title.value() + "\n";
        for (int line = 0; line < 20; ++line) text += "A line of the note's body text.\n";
        rows[i].data = GzipNoteBody(text);
    }
    return rows;
}

void AddSafari(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<HistoryItemRow> items;
    std::vector<HistoryVisitRow> visits;
    for (int i = 0; i < gVisits / 4; ++i) {
        items.push_back({i + 1, "https://site" + std::to_string(i) + ".example.com/page", 4});
    }
    for (int i = 0; i < gVisits; ++i) {
        visits.push_back({i % (gVisits / 4) + 1, kNow - i * 90.0, "Page " + std::to_string(i)});
    }
    WriteHistoryDb(scratch.Path() + "History.db", items, visits);
    backup.AddFileFrom("AppDomain-com.apple.mobilesafari", "Library/Safari/History.db",
                       scratch.Path() + "History.db");
}

void AddPhotos(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<PhotoRow> rows;
    rows.reserve(gPhotos);
    for (int i = 0; i < gPhotos; ++i) {
        const bool cameraRoll = i % 10 != 0;
        const std::string folder = cameraRoll ? "DCIM/1" + std::to_string(i / 1000) + "APPLE"
                                              : "PhotoData/Sync/100SYNCD";
        const std::string name = "IMG_" + std::to_string(10000 + i) + ".JPG";
        rows.push_back({folder, name});
        backup.AddFile("CameraRollDomain", "Media/" + folder + "/" + name, "jpeg bytes");
    }
    WritePhotosDb(scratch.Path() + "Photos.sqlite", rows);
    backup.AddFileFrom("CameraRollDomain", "Media/PhotoData/Photos.sqlite",
                       scratch.Path() + "Photos.sqlite");
}

// Events in three calendars and reminders in the device's reminder list.
void AddCalendar(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<CalendarRow> rows;
    rows.reserve(static_cast<size_t>(gEvents + gReminders));
    const char* calendars[] = {"Home", "Work", "Family"};
    for (int i = 0; i < gEvents + gReminders; ++i) {
        CalendarRow row;
        const bool reminder = i >= gEvents;
        row.calendar = reminder ? "Reminders" : calendars[i % 3];
        row.title = (reminder ? "Reminder " : "Event ") + std::to_string(i);
        if (i % 4 == 0) row.location = "Room " + std::to_string(i % 50);
        if (i % 5 == 0) row.description = "Bring the notes of meeting " + std::to_string(i);
        row.startDate = kNow - i * 7200.0;
        row.endDate = kNow - i * 7200.0 + 3600;
        row.startTimeZone = "America/Los_Angeles";
        row.allDay = i % 10 == 0 ? 1 : 0;
        row.status = 0;
        rows.push_back(std::move(row));
    }
    WriteCalendarDb(scratch.Path() + "Calendar.sqlitedb", rows);
    backup.AddFileFrom("HomeDomain", "Library/Calendar/Calendar.sqlitedb",
                       scratch.Path() + "Calendar.sqlitedb");
}

void AddVoiceMemos(BackupBuilder& backup, const TempDir& scratch) {
    std::vector<RecordingRow> rows;
    rows.reserve(static_cast<size_t>(gMemos));
    for (int i = 0; i < gMemos; ++i) {
        const std::string name = "2024" + std::to_string(100000 + i) + ".m4a";
        rows.push_back({kNow - i * 86400.0, 30.0 + i % 600, "/var/mobile/Media/Recordings/" + name,
                        "Memo " + std::to_string(i)});
        backup.AddFile("MediaDomain", "Media/Recordings/" + name, "m4a bytes");
    }
    WriteRecordingsDb(scratch.Path() + "Recordings.db", rows);
    backup.AddFileFrom("MediaDomain", "Media/Recordings/Recordings.db",
                       scratch.Path() + "Recordings.db");
}

// Multiplies every count by the scale.
void ApplyScale(int scale) {
    for (int* count : {&gManifestRows, &gConversations, &gMessages, &gContacts, &gCalls, &gPhotos,
                       &gNotes, &gVisits, &gEvents, &gReminders, &gMemos}) {
        *count *= scale;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1) {
        std::fprintf(stderr, "usage: %s OUTPUT_ROOT [SCALE]\n", argv[0]);
        return 2;
    }
    ApplyScale(scale);
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    const auto start = std::chrono::steady_clock::now();
    TempDir scratch;
    BackupBuilder backup(root, "large", ManifestFormat::kDb);
    PlistDict info;
    info.String("Device Name", "Benchmark iPhone").String("Product Type", "iPhone15,2");
    backup.WriteInfoPlist(info);

    WriteAddressBook(scratch.Path() + "ab.sqlitedb", Contacts());
    backup.AddFileFrom("HomeDomain", "Library/AddressBook/AddressBook.sqlitedb",
                       scratch.Path() + "ab.sqlitedb");
    WriteMessageStore(scratch.Path() + "sms.db", Messages());
    backup.AddFileFrom("HomeDomain", "Library/SMS/sms.db", scratch.Path() + "sms.db");
    AddAttachmentFiles(backup);
    WriteCallHistoryStore(scratch.Path() + "calls", Calls(), CallStoreColumns::kWithProvider);
    backup.AddFileFrom("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata",
                       scratch.Path() + "calls");
    WriteNoteStoreDb(scratch.Path() + "notes", Notes());
    backup.AddFileFrom("AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite",
                       scratch.Path() + "notes");
    AddSafari(backup, scratch);
    AddPhotos(backup, scratch);
    AddCalendar(backup, scratch);
    AddVoiceMemos(backup, scratch);
    // The rest of a device: small files of apps and settings.
    for (int i = 0; backup.RowCount() < static_cast<size_t>(gManifestRows); ++i) {
        backup.AddFile("AppDomain-com.example.app" + std::to_string(i % 200),
                       "Library/Caches/file" + std::to_string(i), "x");
    }
    backup.Finish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Wrote %s (%d manifest rows) in %.1f s\n", backup.Path().c_str(), gManifestRows,
                seconds);
    return 0;
}
