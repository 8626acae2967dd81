// Cancelling a device's reads: a read running on another thread stops soon and returns what it
// had, says so through GetContentProblem, and leaves nothing half-read behind once resumed.
//
// The database is slow on purpose: each message's text passes through slowly(value), a function
// every connection of the test binary knows, which sleeps a millisecond per row once the
// fixture is written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "libark.h"
#include "sms_fixture.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Rows inserted by the script. At one millisecond each, a full slow read takes at least a second,
// far longer than the 100 ms the test waits before cancelling.
constexpr int kMessages = 1000;

// Off while the fixture is written, so inserting the rows stays fast; atomic because the read runs
// on another thread.
std::atomic<bool> g_slow{false};

// Returns its argument unchanged, so message text equals plain and only the delay differs.
void Slowly(sqlite3_context* context, int, sqlite3_value** values) {
    if (g_slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sqlite3_result_value(context, values[0]);
}

// Registered through sqlite3_auto_extension, so every connection opened afterwards in this process
// gets slowly, including the library's own connections. SQLITE_DETERMINISTIC is required for a
// function used in a generated column.
int RegisterSlowly(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "slowly", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   Slowly, nullptr, nullptr);
}

std::string SlowSmsBackup(const std::string& root) {
    // The static makes registration happen once per process, however many backups are built.
    static const bool registered = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(RegisterSlowly));
        return true;
    }();
    (void)registered;
    // message.text is a generated column computed by slowly(plain) each time it is read, and a
    // recursive CTE fills kMessages rows, m1 to m1000, under one chat and one handle.
    std::string script =
        "create table chat (rowid integer primary key, chat_identifier text);"
        "create table handle (rowid integer primary key, id text, country text);"
        "create table message (rowid integer primary key, handle_id integer, country text,"
        " service text, plain text, text text as (slowly(plain)), date integer,"
        " is_from_me integer);"
        "insert into chat values (1, '+100'); insert into handle values (1, '+100', 'us');"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(kMessages) +
        ") insert into message (handle_id, country, service, plain, date, is_from_me)"
        " select 1, 'us', 'SMS', 'm' || i, i, 0 from n;";
    return DamagedSmsBackup(root, "b", script, "");
}

// Sums messages across all chats; a chat without a message array adds zero.
uint32_t MessageCount(const PlistPtr& chats) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < ArraySize(chats); ++i) {
        plist_t messages = plist_dict_get_item(Item(chats, i), "message");
        if (messages != nullptr) count += plist_array_get_size(messages);
    }
    return count;
}

// GetContentProblem returns a string the caller releases with free, or null when there is no
// problem, which becomes empty text here.
std::string Problem(BackupDevice* device, iDeviceContentType type) {
    char* problem = GetContentProblem(device, type);
    const std::string text = problem != nullptr ? problem : "";
    std::free(problem);
    return text;
}

TEST(CancelTest, ARunningReadStopsAndTheNextReadIsWhole) {
    TempDir root;
    AnalyzedBackup backup(SlowSmsBackup(root.Path()));
    ASSERT_EQ(1, backup.Analyzed());
    BackupDevice* device = backup.Device();
    g_slow = true;

    // The read runs on its own thread, so this thread can cancel it while it is inside the slow
    // query.
    auto reading = std::async(std::launch::async, [&] { return backup.Content(kContentMessages); });
    // Gives the read time to start; at 1 ms per row it cannot finish within 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CancelBackupDevice(device);
    const PlistPtr stopped = reading.get();
    EXPECT_LT(MessageCount(stopped), static_cast<uint32_t>(kMessages));
    EXPECT_EQ("sms.db could not be read: reading was stopped", Problem(device, kContentMessages));

    // Still cancelled: a new read stops at once.
    EXPECT_EQ(0u, MessageCount(backup.Content(kContentMessages)));

    // Resuming clears the cancel, so the next read returns every message and the problem text is
    // gone, which shows that nothing from the stopped read was kept.
    ResumeBackupDevice(device);
    EXPECT_EQ(static_cast<uint32_t>(kMessages), MessageCount(backup.Content(kContentMessages)));
    EXPECT_EQ("", Problem(device, kContentMessages));
    // Turns the delay off for later tests in the binary.
    g_slow = false;
}

// Kinds that keep what they read must not keep a cancelled read's part.
TEST(CancelTest, KindsThatCacheReadAgainAfterACancelledRead) {
    TempDir root;
    BackupBuilder builder(root.Path(), "b", ManifestFormat::kDb);
    SmsDbRows rows;
    rows.attachments = {
        {std::string("~/Library/SMS/Attachments/a.jpg"), std::string("image/jpeg"), 0}};
    rows.messages.emplace_back();
    rows.messages.back().handle = "+1";
    rows.messages.back().text = "hi";
    AddSmsDb(builder, "HomeDomain", rows);
    builder.AddFile("MediaDomain", "Library/SMS/Attachments/a.jpg", "jpeg");
    builder.Finish();
    AnalyzedBackup backup(builder.Path());

    // Cancels before any read, so the attachments read stops at once with nothing, and that empty,
    // stopped result must not be kept.
    CancelBackupDevice(backup.Device());
    EXPECT_EQ(0u, ArraySize(backup.Content(kContentMessageAttachments)));
    EXPECT_EQ("sms.db could not be read: reading was stopped",
              Problem(backup.Device(), kContentMessageAttachments));
    ResumeBackupDevice(backup.Device());
    // After resuming, the kind that keeps its results reads again and finds the one attachment.
    EXPECT_EQ(1u, ArraySize(backup.Content(kContentMessageAttachments)));
    EXPECT_EQ("", Problem(backup.Device(), kContentMessageAttachments));
}

// Cancel and resume accept a null device, and a null device gives no problem text.
TEST(CancelTest, NullDevicesAreIgnored) {
    CancelBackupDevice(nullptr);
    ResumeBackupDevice(nullptr);
    EXPECT_EQ(nullptr, GetContentProblem(nullptr, kContentMessages));
}

}  // namespace
