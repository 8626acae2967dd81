// Times discovery, analysis and every content type of backups, next to the same SQL statements
// run raw, and prints the ratios: a table per backup, then one summary table with a column of
// ratios per backup, so that growth with size shows. Older stores' statements are only stepped;
// those of the stores of current devices also fetch every column's bytes (and inflate note
// bodies), as any reader of them must. Reminders, which the calendar's reading also reads, are
// timed once more on their own through their reader. Each figure is the least of RUNS runs (1 by
// default), as the machine may be busy. --workers sets the threads that build large trees (1:
// serial); --only times just the content types named (comma-separated), e.g. for a profiler;
// --analysis-only times the analysis alone. The manifest's rows are also read raw with every
// column's text fetched, as the analysis must. --tree adds "tree ms": what building a kind's tree
// costs alone, a copy of the tree libArk returned made on the same build workers, no reading.
// --python SCRIPT also runs a plain Python reader of the same content (bench/python_reader.py)
// on each backup, RUNS times, and prints its figures next to libArk's.
//   ark_bench [--runs RUNS] [--workers N] [--only NAME,...] [--analysis-only] [--tree]
//             [--python SCRIPT] BACKUP_FOLDER...
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analysis.h"
#include "discovery.h"
#include "kind_support.h"
#include "libark.h"
#include "note_body.h"
#include "parallel_build.h"
#include "reminder_store.h"
#include "sqlite_db.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// glibc files a freed block away only when a later allocation walks past it, a bounded number
// per allocation: after a large tree is freed, the next reads pay for sorting its blocks. Each
// timed section starts after enough large allocations to sort them, so that neither side pays
// for the frees of the figure before. Trees are built on the build workers, whose blocks lie in
// their threads' heaps, so the workers settle too.
void SettleBlocks() {
    constexpr size_t kBlocks = 100;
    constexpr size_t kLargeBlock = 4096;
    void* blocks[kBlocks];
    for (void*& block : blocks) block = std::malloc(kLargeBlock);
    for (void* block : blocks) std::free(block);
}

// Every build worker settles its own heap: each of the chunks waits (a little, at most) until
// all have begun, so that no worker takes two while another takes none.
void SettleFreedMemory() {
    SettleBlocks();
    const size_t workers = ParallelBuildWorkers();
    std::atomic<size_t> begun{0};
    ForEachChunk(workers, 1, [&begun, workers](size_t, size_t) {
        ++begun;
        const auto giveUp = Clock::now() + std::chrono::milliseconds(100);
        while (begun.load() < workers && Clock::now() < giveUp) std::this_thread::yield();
        SettleBlocks();
    });
}

long PeakKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the raw side does with each row besides stepping to it.
enum class RowWork {
    kStep,
    kColumns,  // fetch every column's bytes, as a reader of the values must
    kInflate,  // fetch them and inflate the last column as the notes kind inflates a body
};

// The statements a content type runs, each on the files of one key list of Manifest.db, or on
// the file recorded under relativePath for the stores no key list covers.
struct RawQuery {
    DeviceFile file;
    const char* sql;
    const char* relativePath = nullptr;
    RowWork work = RowWork::kStep;
};

// Reads a type on its own when its content list is served by another type's reading, and
// returns how many items it read.
using OwnReading = uint32_t (*)(const BackupDevice*);

struct RawLoad {
    const char* name;
    iDeviceContentType type;
    std::vector<RawQuery> queries;  // empty: served by the previous type's reading
    bool readsColumns = false;      // fetch every column's bytes, as a reader of blobs must
    OwnReading ownReading = nullptr;
};

// The reminder stores of both layouts, which the calendar's reading also reads.
const RawQuery kReminderTableQuery = {
    DeviceFile::kCount,
    "SELECT r.ZTITLE, r.ZNOTES, r.ZDUEDATE, r.ZCOMPLETED, r.ZCOMPLETIONDATE, r.ZCREATIONDATE, "
    "l.ZNAME, r.ZALLDAY, r.ZTIMEZONE FROM ZREMCDREMINDER AS r LEFT JOIN ZREMCDBASELIST AS l ON "
    "l.Z_PK = r.ZLIST WHERE r.ZMARKEDFORDELETION IS NOT 1 ORDER BY r.Z_PK",
    "Container_v1/Stores/Data-4B1E2C3D-5F60-4A7B-8C9D-0E1F2A3B4C5D.sqlite", RowWork::kColumns};
const RawQuery kReminderObjectQuery = {
    DeviceFile::kCount,
    "SELECT COALESCE(o.ZTITLE,o.ZTITLE1), o.ZNOTES, o.ZDUEDATE, o.ZCOMPLETED, "
    "o.ZCOMPLETIONDATE, COALESCE(o.ZCREATIONDATE,o.ZCREATIONDATE1), l.ZNAME, o.ZALLDAY, "
    "o.ZTIMEZONE FROM ZREMCDOBJECT AS o LEFT JOIN ZREMCDOBJECT AS l ON l.Z_PK = o.ZLIST WHERE "
    "o.Z_ENT = (SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'REMCDReminder') AND "
    "o.ZMARKEDFORDELETION IS NOT 1 ORDER BY o.Z_PK",
    "Container_v1/Stores/Data-9A8B7C6D-5E4F-4031-9223-3F4E5D6C7B8A.sqlite", RowWork::kColumns};

uint32_t ReadReminderStores(const BackupDevice* device) {
    std::vector<std::unique_ptr<CalendarItem>> items;
    AddReminderStores(
        device, [&items](std::unique_ptr<CalendarItem> item) { items.push_back(std::move(item)); });
    return static_cast<uint32_t>(items.size());
}

std::vector<RawLoad> RawLoads() {
    return {
        // The statements with the person link and the kind of value, as a current address book
        // is read. First, since calls and messages look names up in the address book the
        // contacts' reading leaves behind.
        {"contacts", kContentContacts,
         {{DeviceFile::kAddressBook,
           "select rowid as record_id, (ifnull(First,'')||' '|| ifnull(Middle,'')|| ' ' || "
           "ifnull(Last,'')) as name,Organization,Department,Note,Birthday,JobTitle,Nickname,"
           "CreationDate,PersonLink from ABPerson"},
          {DeviceFile::kAddressBook,
           "select  m.record_id, l.value as type,m.value,m.property from ABMultiValue m left join "
           "ABMultiValueLabel l on l.rowid=m.label;"},
          {DeviceFile::kAddressBook,
           "select m.record_id,l.value,k.value || ':' || a.value,m.property from ABMultiValue m "
           ",ABMultiValueLabel l, ABMultiValueEntry a , ABMultiValueEntryKey k on "
           "l.rowid=m.label and a.parent_id = m.uid and k.rowid = a.key;"}},
         true},
        {"call history", kContentCallHistory,
         {{DeviceFile::kCallHistoryStore,
           "select zname,zaddress,zdate,zoriginated,zduration,ziso_country_code,zservice_provider,"
           "zlocation,zcalltype,zanswered,p.v from zcallrecord r left join (select c, "
           "group_concat(v, char(31)) as v from (select j.z_3remoteparticipantcalls as c, h.zvalue "
           "as v from z_3remoteparticipanthandles j join zhandle h on h.z_pk = "
           "j.z_5remoteparticipanthandles where h.zvalue is not null order by c, h.z_pk) group "
           "by c) p on p.c = r.z_pk order by zdate desc"}}},
        // The rows and blobs the kind reads from a current store: messages joined to chats,
        // members and attachments.
        {"messages", kContentMessages,
         {{DeviceFile::kSms,
           "select c.chat_identifier,c.style,c.display_name,m.ROWID,m.guid,m.country,m.service,"
           "m.text,m.attributedBody,m.date,m.is_from_me,h.id,m.associated_message_type,"
           "m.associated_message_guid,m.associated_message_emoji,m.date_edited,m.date_retracted,"
           "m.message_summary_info from message m cross join chat_message_join j on j.message_id "
           "= m.ROWID join chat c on c.ROWID = j.chat_id left join handle h on h.ROWID = "
           "m.handle_id union all "
           "select c.chat_identifier,c.style,c.display_name,m.ROWID,m.guid,m.country,m.service,"
           "m.text,m.attributedBody,m.date,m.is_from_me,h.id,m.associated_message_type,"
           "m.associated_message_guid,m.associated_message_emoji,m.date_edited,m.date_retracted,"
           "m.message_summary_info from message m join handle h on h.ROWID = m.handle_id join "
           "chat c on c.ROWID = (select min(o.ROWID) from chat o where o.chat_identifier = "
           "h.id) where m.ROWID not in (select message_id from chat_message_join) order by "
           "10, 4, 1"},
          {DeviceFile::kSms,
           "select c.chat_identifier,h.id from chat_handle_join j join chat c on c.ROWID = "
           "j.chat_id join handle h on h.ROWID = j.handle_id order by j.chat_id, j.handle_id"},
          {DeviceFile::kSms,
           "select j.message_id,a.filename,a.mime_type,a.transfer_name from "
           "message_attachment_join j join attachment a on a.ROWID = j.attachment_id order by "
           "j.message_id, j.attachment_id"}},
         true},
        {"message attachments", kContentMessageAttachments,
         {{DeviceFile::kSms, "select filename,mime_type from attachment"}}},
        {"notes", kContentNotes,
         {{DeviceFile::kNotes,
           "select t.ZCREATIONDATE,t.ZMODIFICATIONDATE,t.ztitle,b.ZCONTENT from ZNOTE t inner "
           "join ZNOTEBODY b on t.zbody = b.Z_PK"},
          // The rows the kind reads, the body last to be inflated.
          {DeviceFile::kNoteStore,
           "SELECT COALESCE(a.ZCREATIONDATE, a.ZCREATIONDATE3), a.ZMODIFICATIONDATE1, a.ZTITLE1, "
           "a.ZISPASSWORDPROTECTED, f.ZTITLE2, f.ZFOLDERTYPE, a.ZMARKEDFORDELETION, b.Z_PK, "
           "b.ZDATA FROM ZICCLOUDSYNCINGOBJECT AS a LEFT JOIN ZICNOTEDATA AS b ON "
           "a.ZNOTEDATA=b.Z_PK LEFT JOIN ZICCLOUDSYNCINGOBJECT AS f ON f.Z_PK = a.ZFOLDER ORDER "
           "BY a.ZMODIFICATIONDATE1 desc",
           nullptr, RowWork::kInflate},
          // The texts hashtags and mentions stand for.
          {DeviceFile::kNoteStore,
           "SELECT ZIDENTIFIER, ZALTTEXT FROM ZICCLOUDSYNCINGOBJECT WHERE ZALTTEXT IS NOT NULL "
           "AND ZIDENTIFIER IS NOT NULL",
           nullptr, RowWork::kColumns}}},
        {"safari", kContentSafari,
         {{DeviceFile::kSafariHistoryDb,
           "select hv.title,hi.url,hv.visit_time,hi.visit_count from history_visits hv,"
           "history_items hi where hv.history_item = hi.id"},
          {DeviceFile::kSafariBookmarks, "select title,url,last_modified from bookmarks"},
          {DeviceFile::kCount,
           "select hv.title,hi.url,hv.visit_time,hi.visit_count from history_visits hv,"
           "history_items hi where hv.history_item = hi.id and hv.redirect_destination is null",
           "Library/Safari/Profiles/6E0A-WORK/History.db", RowWork::kColumns},
          {DeviceFile::kCount,
           "select title, url, extra_attributes from bookmarks where type = 0 and url is not null "
           "order by parent, order_index",
           "Library/Safari/SafariTabs.db", RowWork::kColumns}}},
        {"calendar", kContentCalendar,
         {{DeviceFile::kCalendar,
           "select c.title,ci.summary as title,l.title as location,ci.description,ci.url,"
           "ci.start_date,ci.end_date,ci.start_tz,ci.all_day,ci.status from CalendarItem ci left "
           "join Location l  on ci.location_id = l.ROWID left join Calendar c on c.ROWID = "
           "ci.calendar_id"},
          kReminderTableQuery, kReminderObjectQuery}},
        {"reminders", kContentReminders, {kReminderTableQuery, kReminderObjectQuery}, false,
         ReadReminderStores},
        {"voice memos", kContentVoiceMemos,
         {{DeviceFile::kRecordings, "select ZDATE,ZDURATION,ZPATH,ZCUSTOMLABEL from ZRECORDING"},
          {DeviceFile::kCount,
           "SELECT r.ZDATE, r.ZDURATION, r.ZPATH, COALESCE(NULLIF(r.ZCUSTOMLABEL,''), "
           "r.ZENCRYPTEDTITLE), r.ZEVICTIONDATE IS NOT NULL, f.ZENCRYPTEDNAME FROM "
           "ZCLOUDRECORDING AS r LEFT JOIN ZFOLDER AS f ON f.Z_PK = r.ZFOLDER ORDER BY r.ZDATE",
           "Recordings/CloudRecordings.db", RowWork::kColumns}}},
        {"camera roll", kContentCameraRoll,
         {{DeviceFile::kPhotos,
           "select ZDIRECTORY || '/' || ZFILENAME,ZFILENAME,ZHIDDEN,ZTRASHEDSTATE,ZKINDSUBTYPE "
           "from ZGENERICASSET where ZFILENAME is not null and ZDIRECTORY is not null",
           nullptr, RowWork::kColumns}}},
        {"photos", kContentPhotos, {}},
    };
}

void DoRowWork(const SqliteRow& row, RowWork work) {
    if (work == RowWork::kStep) return;
    int size = 0;
    const unsigned char* last = nullptr;
    for (int c = 0; c < row.ColumnCount(); ++c) last = row.Blob(c, &size);
    if (work != RowWork::kInflate || last == nullptr) return;
    std::vector<unsigned char> inflated;
    InflateWholeBody(last, static_cast<size_t>(size), &inflated);
}

double RawMilliseconds(const BackupDevice* device, const RawLoad& load) {
    SettleFreedMemory();
    return Milliseconds([&] {
        for (const RawQuery& query : load.queries) {
            std::vector<std::string> paths;
            if (query.relativePath != nullptr) {
                const BackedUpFile file = FindFileByPath(device, query.relativePath);
                if (!file.path.empty()) paths.push_back(file.path);
            } else {
                paths = KeyFilePaths(device, query.file);
            }
            const RowWork work = load.readsColumns ? RowWork::kColumns : query.work;
            for (const std::string& path : paths) {
                SqliteDb db;
                if (db.OpenReadOnly(path)) {
                    db.ForEachRow(query.sql, [work](const SqliteRow& row) {
                        DoRowWork(row, work);
                        return true;
                    });
                }
            }
        }
    });
}

// The manifest query the analysis runs, stepped raw; with withText, every column's text is
// fetched too.
double RawManifestMilliseconds(const std::string& folder, bool withText, size_t* rows) {
    return Milliseconds([&] {
        SqliteDb db;
        *rows = 0;
        if (!db.OpenReadOnly(folder + "Manifest.db")) return;
        db.ForEachRow("select fileID,domain,relativePath,flags from Files",
                      [&](const SqliteRow& row) {
                          if (withText) {
                              for (int c = 0; c < 4; ++c) row.Text(c);
                          }
                          ++*rows;
                          return true;
                      });
    });
}

struct Figure {
    std::string name;
    uint32_t items = 0;
    double ark = 0;
    double raw = 0;     // 0: served by the previous type's reading
    double python = 0;  // 0: not run
    double tree = 0;    // a copy of libArk's tree made alone; 0: no tree
};

struct BackupFigures {
    std::string folder;
    size_t manifestRows = 0;
    double manifestStep = 0;  // the manifest's rows stepped without reading their values
    std::vector<Figure> rows;  // analysis, then each content type
    double peakMegabytes = 0;
};

double Least(double a, double b) { return a == 0 ? b : std::min(a, b); }

// Keeps the lesser time of each figure.
void Keep(std::vector<Figure>* into, size_t index, const Figure& figure) {
    if (into->size() <= index) {
        into->push_back(figure);
        return;
    }
    Figure& kept = (*into)[index];
    kept.ark = Least(kept.ark, figure.ark);
    kept.raw = Least(kept.raw, figure.raw);
    kept.tree = Least(kept.tree, figure.tree);
}

std::string gPythonScript;  // the Python reader to compare with; empty: none

std::string gOnly;  // ",name,name," or empty for every type

bool gTreeCopies = false;  // time a copy of each kind's tree

bool Chosen(const std::string& name) {
    return gOnly.empty() || gOnly.find("," + name + ",") != std::string::npos;
}

// What building the kind's tree alone costs, without reading anything: a copy of the tree
// libArk returned, node for node, made on the same build workers in chunks of items as libArk
// builds its large trees.
double TreeCopyMilliseconds(plist_t tree) {
    if (tree == nullptr || plist_get_node_type(tree) != PLIST_ARRAY) return 0;
    std::vector<plist_t> items;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(tree, &iter);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(tree, iter, &item);
        if (item == nullptr) break;
        items.push_back(item);
    }
    free(iter);
    plist_t copy = plist_new_array();
    SettleFreedMemory();
    const double ms = Milliseconds([&] {
        AppendInParallel(copy, items.size(), 64,
                         [&items](size_t i) { return plist_copy(items[i]); });
    });
    plist_free(copy);
    return ms;
}

bool MeasureOnce(const std::string& folder, bool analysisOnly, BackupFigures* figures) {
    BackupDevice* device = NewBackupDevice(folder.c_str());
    if (device == nullptr || device->manifestType != 1) {
        std::fprintf(stderr, "%s holds no Manifest.db\n", folder.c_str());
        FreeBackupDevice(device);
        return false;
    }
    StoreBackupDeviceInfo(device);
    Figure analysis{"analysis (manifest)", 0, 0, 0};
    // As for every kind, the raw side fetches the values the reader needs; stepping alone is
    // printed beside, per row.
    figures->manifestStep = Least(figures->manifestStep,
                                  RawManifestMilliseconds(folder, false, &figures->manifestRows));
    analysis.raw = RawManifestMilliseconds(folder, true, &figures->manifestRows);
    analysis.ark = Milliseconds([&] { AnalyzeBackup(device); });
    analysis.items = static_cast<uint32_t>(figures->manifestRows);
    Keep(&figures->rows, 0, analysis);
    size_t index = 1;
    for (const RawLoad& load : RawLoads()) {
        if (analysisOnly) break;
        if (!Chosen(load.name)) continue;
        Figure figure{load.name, 0, 0, 0};
        plist_t content = nullptr;
        SettleFreedMemory();
        if (load.ownReading != nullptr) {
            figure.ark = Milliseconds([&] { figure.items = load.ownReading(device); });
        } else {
            figure.ark = Milliseconds([&] { content = GetContentList(device, load.type); });
            figure.items = content != nullptr ? plist_array_get_size(content) : 0;
            if (gTreeCopies) figure.tree = TreeCopyMilliseconds(content);
            plist_free(content);
        }
        if (!load.queries.empty()) figure.raw = RawMilliseconds(device, load);
        Keep(&figures->rows, index++, figure);
    }
    FreeBackupDevice(device);
    figures->peakMegabytes = PeakKilobytes() / 1024.0;
    return true;
}

// Runs "python3 SCRIPT --json FOLDER" and returns what it printed; empty when it did not finish
// well.
std::string RunPythonReader(const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string python = "python3";
    std::string script = gPythonScript;
    std::string json = "--json";
    std::string backup = folder;
    char* const arguments[] = {python.data(), script.data(), json.data(), backup.data(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, python.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[4096];
    while (spawned == 0) {
        const ssize_t got = read(out[0], buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        printed.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    if (spawned != 0) return std::string();
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::string();
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? printed : std::string();
}

// The Python reader's milliseconds: "analysis (manifest)" for its manifest, then each content
// type by name. Its JSON is {"manifest": {"items": N, "ms": MS}, "kinds": [{"name": NAME,
// "items": N, "ms": MS}, ...], "whole_ms": MS}.
bool ParsePythonFigures(const std::string& text, std::map<std::string, double>* figures) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("manifest") ||
        !json.contains("kinds") || !json["kinds"].is_array()) {
        return false;
    }
    (*figures)["analysis (manifest)"] = json["manifest"].value("ms", 0.0);
    for (const nlohmann::json& kind : json["kinds"]) {
        if (kind.is_object()) (*figures)[kind.value("name", "")] = kind.value("ms", 0.0);
    }
    return true;
}

// Runs the Python reader runs times on folder and keeps its least time for each of the figures.
bool MeasurePython(const std::string& folder, int runs, BackupFigures* figures) {
    for (int run = 0; run < runs; ++run) {
        std::map<std::string, double> python;
        if (!ParsePythonFigures(RunPythonReader(folder), &python)) {
            std::fprintf(stderr, "python3 %s --json %s gave no figures\n", gPythonScript.c_str(),
                         folder.c_str());
            return false;
        }
        for (Figure& figure : figures->rows) {
            const auto found = python.find(figure.name);
            if (found != python.end()) figure.python = Least(figure.python, found->second);
        }
    }
    return true;
}

double Ratio(double ark, double raw) { return raw > 0 ? ark / raw : 0; }

// The Python reader's columns of a line, when it was run.
void PrintPython(double python, double ark) {
    if (gPythonScript.empty()) return;
    std::printf(" %12.1f %13.2fx", python, Ratio(python, ark));
}

void PrintBackup(const BackupFigures& figures) {
    std::printf("\n%s (%zu manifest rows)\n", figures.folder.c_str(), figures.manifestRows);
    std::printf("%-20s %8s %12s %12s %7s", "content", "items", "libArk ms", "raw SQL ms", "ratio");
    if (gTreeCopies) std::printf(" %9s", "tree ms");
    if (!gPythonScript.empty()) std::printf(" %12s %14s", "Python ms", "Python/libArk");
    std::printf("\n");
    double totalArk = 0;
    double totalRaw = 0;
    double totalPython = 0;
    for (const Figure& figure : figures.rows) {
        totalArk += figure.ark;
        totalRaw += figure.raw;
        totalPython += figure.python;
        if (figure.raw > 0) {
            std::printf("%-20s %8u %12.1f %12.1f %6.2fx", figure.name.c_str(), figure.items,
                        figure.ark, figure.raw, Ratio(figure.ark, figure.raw));
        } else {
            std::printf("%-20s %8u %12.1f %12s %7s", figure.name.c_str(), figure.items,
                        figure.ark, "(shared)", "");
        }
        if (gTreeCopies) std::printf(" %9.1f", figure.tree);
        PrintPython(figure.python, figure.ark);
        std::printf("\n");
    }
    std::printf("%-20s %8s %12.1f %12.1f %6.2fx", "whole load", "", totalArk, totalRaw,
                Ratio(totalArk, totalRaw));
    if (gTreeCopies) std::printf(" %9s", "");
    PrintPython(totalPython, totalArk);
    std::printf("\n");
    const Figure& analysis = figures.rows.front();
    if (figures.manifestRows > 0) {
        std::printf("analysis per manifest row: %.2f us (raw %.2f us with the values, %.2f us "
                    "stepped alone)\n",
                    analysis.ark * 1000 / figures.manifestRows,
                    analysis.raw * 1000 / figures.manifestRows,
                    figures.manifestStep * 1000 / figures.manifestRows);
    }
    std::printf("peak memory: %.1f MB\n", figures.peakMegabytes);
}

// One line per figure, one ratio column per backup (and one of Python / libArk when the Python
// reader ran); a shared type shows its libArk time.
void PrintSummary(const std::vector<BackupFigures>& all) {
    const bool python = !gPythonScript.empty();
    std::printf("\nsummary: libArk / raw SQL%s\n%-20s", python ? ", Python / libArk" : "",
                "content");
    for (const BackupFigures& figures : all) {
        std::printf(" %10zu rows", figures.manifestRows);
        if (python) std::printf(" %14s", "Python/libArk");
    }
    std::printf("\n");
    const size_t count = all.front().rows.size();
    for (size_t i = 0; i <= count; ++i) {
        std::printf("%-20s", i < count ? all.front().rows[i].name.c_str() : "whole load");
        for (const BackupFigures& figures : all) {
            double ark = 0;
            double raw = 0;
            double pythonMs = 0;
            for (size_t j = 0; j < figures.rows.size(); ++j) {
                if (i != count && j != i) continue;
                ark += figures.rows[j].ark;
                raw += figures.rows[j].raw;
                pythonMs += figures.rows[j].python;
            }
            if (raw > 0) {
                std::printf(" %14.2fx", Ratio(ark, raw));
            } else {
                std::printf(" %11.1f ms", ark);
            }
            if (python) std::printf(" %13.2fx", Ratio(pythonMs, ark));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    int first = 1;
    bool analysisOnly = false;
    for (;;) {
        const std::string option = first < argc ? argv[first] : "";
        const bool valued = first + 1 < argc;
        if (option == "--analysis-only") {
            analysisOnly = true;
            ++first;
            continue;
        }
        if (option == "--tree") {
            gTreeCopies = true;
            ++first;
            continue;
        }
        if (!valued) break;
        if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[first + 1]));
        } else if (option == "--workers") {
            SetParallelBuildWorkers(static_cast<size_t>(std::max(1, std::atoi(argv[first + 1]))));
        } else if (option == "--only") {
            gOnly = std::string(",") + argv[first + 1] + ",";
        } else if (option == "--python") {
            gPythonScript = argv[first + 1];
        } else {
            break;
        }
        first += 2;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: %s [--runs RUNS] [--workers N] [--only NAME,...] [--analysis-only] "
                     "[--tree] [--python SCRIPT] BACKUP_FOLDER...\n",
                     argv[0]);
        return 2;
    }
    std::vector<BackupFigures> all;
    for (int a = first; a < argc; ++a) {
        std::string folder = argv[a];
        if (folder.back() != '/') folder += '/';
        const std::string parent =
            folder.substr(0, folder.find_last_of('/', folder.size() - 2) + 1);
        setenv("QUILLMARK_BACKUP_ROOT", parent.c_str(), 1);
        BackupDevice* list = nullptr;
        const double discovery = Milliseconds([&] { list = GetBackupDeviceList(); });
        FreeBackupDevice(list);
        std::printf("discovery of %s: %.1f ms\n", parent.c_str(), discovery);
        BackupFigures figures;
        figures.folder = folder;
        for (int run = 0; run < runs; ++run) {
            if (!MeasureOnce(folder, analysisOnly, &figures)) return 1;
        }
        if (!gPythonScript.empty() && !MeasurePython(folder, runs, &figures)) return 1;
        PrintBackup(figures);
        all.push_back(std::move(figures));
    }
    PrintSummary(all);
    return 0;
}
