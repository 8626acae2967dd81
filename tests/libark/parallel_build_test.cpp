#include "parallel_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "call_history_fixture.h"
#include "message_store_fixture.h"
#include "photos_fixture.h"
#include "read_context.h"
#include "safari_fixture.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Restores the default number of build workers when a test ends.
class WorkersGuard {
public:
    WorkersGuard() : saved_(ParallelBuildWorkers()) {}
    ~WorkersGuard() { SetParallelBuildWorkers(saved_); }
    WorkersGuard(const WorkersGuard&) = delete;
    WorkersGuard& operator=(const WorkersGuard&) = delete;

private:
    size_t saved_;
};

constexpr double kNow = 732099600;  // 2024-03-14 in seconds since 2001
constexpr int kRows = 3000;         // per store: many chunks of every kind
constexpr int kChats = 64;
constexpr int kMessages = 24000;   // enough for the store to be read in ranges of dates
constexpr int kCalls = 12000;      // the same for calls

void AddCalls(BackupBuilder& backup, const std::string& scratch) {
    std::vector<CallRecordRow> rows(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        rows[i].address = "+1555" + std::to_string(1000000 + i % 700);
        // Equal dates in runs of three, so that rows of one date keep their order too; with
        // fractions of a second, as devices write them, so that ranges are cut at reals.
        rows[i].date = kNow - (i / 3) * 60.25;
        rows[i].originated = i % 2;
        rows[i].duration = i % 900;
        rows[i].isoCountryCode = "us";
        rows[i].callType = i % 5 == 0 ? 8 : 1;
        rows[i].answered = i % 7 == 0 ? 0 : 1;
        if (i % 50 == 0) rows[i].participants = {"+15552220000", "+1555333" + std::to_string(i)};
    }
    WriteCallHistoryStore(scratch + "calls", rows, CallStoreColumns::kWithProvider);
    backup.AddFileFrom("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata",
                       scratch + "calls");
}

void AddHistory(BackupBuilder& backup, const std::string& scratch) {
    std::vector<HistoryItemRow> items;
    std::vector<HistoryVisitRow> visits;
    for (int i = 0; i < kRows / 4; ++i) {
        items.push_back({i + 1, "https://site" + std::to_string(i) + ".example/\xC3\xA9", 4});
    }
    for (int i = 0; i < kRows; ++i) {
        // Damaged and missing titles among them.
        std::optional<std::string> title = "Page " + std::to_string(i);
        if (i % 97 == 0) title = std::string("bad \xFF byte");
        if (i % 89 == 0) title = std::nullopt;
        visits.push_back({i % (kRows / 4) + 1, kNow - i * 90.0, title});
    }
    WriteHistoryDb(scratch + "History.db", items, visits);
    backup.AddFileFrom("HomeDomain", "Library/Safari/History.db", scratch + "History.db");
}

// Groups, attachments (every other one backed up) and reactions.
void AddMessages(BackupBuilder& backup) {
    MessageStore store;
    for (int c = 0; c < kChats; ++c) {
        const std::string id = "+1555444" + std::to_string(1000 + c);
        if (c % 8 == 0) {
            store.chats.push_back({"chat" + std::to_string(c), {id, "+15559990000"}, true, ""});
        } else {
            store.chats.push_back({id, {id}, false, ""});
        }
    }
    for (int i = 0; i < kMessages; ++i) {
        StoreMessage message;
        // Conversations of very different lengths.
        message.chat = static_cast<size_t>(i % 3 == 0 ? 0 : i % kChats);
        if (i % 2 != 0) message.sender = store.chats[message.chat].members.front();
        message.text = "Message " + std::to_string(i);
        // Some messages in a second conversation too.
        if (i % 97 == 0) message.alsoIn.push_back((message.chat + 1) % kChats);
        // Equal dates in runs of three, whichever range a run falls in.
        message.date = (static_cast<int64_t>(kNow) + i / 3) * 1000000000LL;
        if (i % 40 == 39) {
            message.reactionType = 2000 + i % 6;
            message.target = static_cast<size_t>(i - 1);
            message.text = std::nullopt;
        }
        store.messages.push_back(std::move(message));
        if (i % 25 == 0) {
            const std::string path = "Library/SMS/Attachments/" + std::to_string(i) + ".jpg";
            store.attachments.push_back({static_cast<size_t>(i), "~/" + path, "image/jpeg", {}});
            if (i % 50 == 0) backup.AddFile("MediaDomain", path, "picture");
        }
    }
    AddMessageStore(backup, store);
}

// Camera roll and synced pictures, Live Photos with and without their video, and a video half
// listed as a picture of its own.
void AddPhotos(BackupBuilder& backup, const std::string& scratch) {
    std::vector<PhotoRow> rows;
    for (int i = 0; i < kRows; ++i) {
        const bool cameraRoll = i % 10 != 0;
        const std::string folder = cameraRoll ? "DCIM/10" + std::to_string(i / 1000) + "APPLE"
                                              : "PhotoData/Sync/100SYNCD";
        const bool live = i % 6 == 0;
        const std::string stem = "IMG_" + std::to_string(10000 + i);
        PhotoRow row{folder, stem + (live ? ".HEIC" : ".JPG")};
        row.hidden = i % 11 == 0;
        if (live) row.kindSubtype = 2;
        rows.push_back(row);
        if (i % 13 != 0) backup.AddFile("CameraRollDomain", "Media/" + folder + "/" + *row.fileName, "img");
        if (live && i % 12 == 0) {
            backup.AddFile("CameraRollDomain", "Media/" + folder + "/" + stem + ".MOV", "mov");
            if (i % 24 == 0) rows.push_back({folder, stem + ".MOV"});
        }
    }
    WritePhotosDb(scratch + "Photos.sqlite", rows);
    backup.AddFileFrom("CameraRollDomain", "Media/PhotoData/Photos.sqlite", scratch + "Photos.sqlite");
}

struct Built {
    uint32_t items = 0;
    std::string xml;
};

Built BuildWith(const std::string& folder, iDeviceContentType type, size_t workers) {
    SetParallelBuildWorkers(workers);
    AnalyzedBackup analyzed(folder);
    const PlistPtr tree = analyzed.Content(type);
    Built built;
    if (!tree) return built;
    built.items = ArraySize(tree);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree.get(), &xml, &length);
    built.xml.assign(xml, length);
    plist_to_xml_free(xml);
    return built;
}

TEST(ParallelBuildTest, LargeTreesAreTheSerialTreesByteForByte) {
    WorkersGuard guard;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        TempDir root;
        TempDir scratch;
        BackupBuilder backup(root.Path(), "b", format);
        AddCalls(backup, scratch.Path());
        AddHistory(backup, scratch.Path());
        AddMessages(backup);
        AddPhotos(backup, scratch.Path());
        backup.Finish();
        const struct {
            iDeviceContentType type;
            const char* name;
            uint32_t least;  // items enough for many chunks
        } kinds[] = {
            {kContentCallHistory, "calls", kCalls},
            {kContentSafari, "safari", format == ManifestFormat::kDb ? uint32_t{kRows} : 0u},
            {kContentMessages, "messages", kChats},
            {kContentCameraRoll, "camera roll", kRows / 2},
            {kContentPhotos, "photos", kRows / 20},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name);
            const Built serial = BuildWith(backup.Path(), kind.type, 1);
            EXPECT_LE(kind.least, serial.items);
            for (size_t workers : {2, 4, 7}) {
                SCOPED_TRACE(workers);
                const Built parallel = BuildWith(backup.Path(), kind.type, workers);
                EXPECT_EQ(serial.items, parallel.items);
                EXPECT_TRUE(serial.xml == parallel.xml);  // too long to print
            }
        }
    }
}

// Every index is handed to work once, in chunks of consecutive indexes no smaller than asked
// (but for the last), whatever the number of workers.
TEST(ParallelBuildTest, ChunksCoverEveryIndexOnce) {
    WorkersGuard guard;
    const struct {
        size_t count;
        size_t minChunk;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 8}, {255, 256}, {1000, 1}, {4097, 256}, {100, 0}};
    for (size_t workers : {1, 3, 4, 9}) {
        SetParallelBuildWorkers(workers);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(c.count) +
                         " items, chunks of " + std::to_string(c.minChunk));
            std::vector<std::atomic<int>> seen(c.count);
            std::mutex mutex;
            std::vector<std::pair<size_t, size_t>> chunks;
            ForEachChunk(c.count, c.minChunk, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i) ++seen[i];
                std::lock_guard<std::mutex> lock(mutex);
                chunks.emplace_back(begin, end);
            });
            for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(1, seen[i].load()) << "index " << i;
            std::sort(chunks.begin(), chunks.end());
            for (size_t k = 0; k + 1 < chunks.size(); ++k) {
                EXPECT_EQ(chunks[k].second, chunks[k + 1].first);
                EXPECT_LE(c.minChunk, chunks[k].second - chunks[k].first);
            }
        }
    }
}

// Items left out by make leave no gap, and the rest keep their order.
TEST(ParallelBuildTest, AppendKeepsItemOrderAndSkipsNulls) {
    WorkersGuard guard;
    SetParallelBuildWorkers(4);
    plist_t array = plist_new_array();
    AppendInParallel(array, 5000, 16, [](size_t index) -> plist_t {
        return index % 3 == 0 ? nullptr : plist_new_uint(index);
    });
    std::vector<uint64_t> values;
    for (uint32_t i = 0; i < plist_array_get_size(array); ++i) {
        uint64_t value = 0;
        plist_get_uint_val(plist_array_get_item(array, i), &value);
        values.push_back(value);
    }
    plist_free(array);
    std::vector<uint64_t> expected;
    for (uint64_t i = 0; i < 5000; ++i) {
        if (i % 3 != 0) expected.push_back(i);
    }
    EXPECT_EQ(expected, values);
}

// The job beside runs on another thread, in a context of its own that sees the read's cancel
// flag; its first problem counts after the work's, as if it had run second. Outside a read it
// runs without a context.
TEST(ParallelBuildTest, RunBesideSharesTheReadAndOrdersItsProblems) {
    const struct {
        const char* work;    // problem noted by the work, "" for none
        const char* beside;  // problem noted beside it
        const char* kept;
    } cases[] = {
        {"", "", ""}, {"work", "", "work"}, {"", "beside", "beside"}, {"work", "beside", "work"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.work) + " / " + c.beside);
        std::atomic<bool> cancel{true};
        ReadContext read(&cancel, nullptr);
        std::thread::id besideThread;
        bool besideSawCancel = false;
        const ReadContext* besideContext = nullptr;
        std::atomic<bool> besideBegun{false};
        RunBeside(
            [&] {
                besideThread = std::this_thread::get_id();
                besideSawCancel = ReadCancelled();
                besideContext = ReadContext::Current();
                if (*c.beside != '\0') ReadContext::Current()->NoteProblem(c.beside);
                besideBegun = true;
            },
            [&] {
                // A beside job no thread has taken when the work ends runs after it, here; the
                // work lasts until a thread took it (bounded, so that never taking it fails).
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!besideBegun && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::yield();
                }
                if (*c.work != '\0') ReadContext::Current()->NoteProblem(c.work);
            });
        EXPECT_NE(std::this_thread::get_id(), besideThread);
        EXPECT_TRUE(besideSawCancel);
        EXPECT_NE(nullptr, besideContext);
        EXPECT_NE(&read, besideContext);
        EXPECT_EQ(&read, ReadContext::Current());
        EXPECT_EQ(c.kept, read.Problem());
    }
    bool sawContext = true;
    RunBeside([&sawContext] { sawContext = ReadContext::Current() != nullptr; }, [] {});
    EXPECT_FALSE(sawContext);
}

}  // namespace
