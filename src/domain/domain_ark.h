#ifndef QUILLMARK_DOMAIN_DOMAIN_ARK_H
#define QUILLMARK_DOMAIN_DOMAIN_ARK_H

#include <atomic>
#include <vector>

#include "domain/device.h"
#include "domain/kind_table.h"

class wxEvtHandler;
class wxGrid;

// Argument of the loading jobs and payload of a thumbnail batch; deleted by whoever consumes it
// last.
struct LoadRequest {
    Device* device = nullptr;
    wxEvtHandler* handler = nullptr;
    wxGrid* grid = nullptr;
    PhotoList* photos = nullptr;  // thumbnails: the pictures to make them for; not owned
    // Kind loading: the kinds to read, in that order, and whether libArk must first read the
    // backup's manifest.
    std::vector<TreeCtrlIcon_Kind> kinds = KindLoadOrder();
    bool analyze = true;
    // Set by the window when the job should stop; checked before each record or picture.
    const std::atomic<bool>* cancel = nullptr;
    int generation = 0;  // carried by the kinds' events
};

// Payload of a thumbnail batch event (carried by value, so a batch the closing window never
// receives leaves nothing behind): the photo grid, or null for the conversation view, and the list.
struct ThumbnailBatch {
    wxGrid* grid = nullptr;
    PhotoList* photos = nullptr;
};

// Payload of a kind's event: the records made for the device by the loading of that generation.
struct LoadedKind {
    Device* device = nullptr;
    int generation = 0;
    KindRecordsPtr records;
};

// The application's only door to libArk.
class DomainArk {
public:
    static void InitArkService();
    static void FreeArkService();
    // New Device records for the backups libArk lists now, in its list order. libArk's list
    // stays alive for the whole process: every Device points into it.
    static std::vector<Device*> GetBackupDevices();
    // The folder libArk lists backups from, ending in "/"; empty when none can be formed.
    static wxString GetBackupRootFolder();
    // TaskThread job: analyses the request's backup when asked, then queues one wxEVT_THREAD event
    // per kind of the request (id = kind, payload = LoadedKind, string = why libArk could not
    // read the kind completely, or empty) on its handler. Deletes the request.
    static void LoadKindData(void* request);
    // TaskThread job: makes the thumbnail of every Photo of the request's list, announcing them
    // in batches of 20 (id 12, "first:last") and then the end (id 13). Deletes the request.
    static void LoadImageShow(void* request);
    // libArk reads the device's manifest; false when it could not. Once per device.
    static bool Analyze(Device* device);
    // One kind's records of an analysed device, read now on the calling thread; problem is why
    // libArk could not read the kind completely, or empty.
    static KindRecordsPtr ReadKind(Device* device, TreeCtrlIcon_Kind kind,
                                   const std::atomic<bool>* cancel, wxString* problem);
    // Reads the placeholder picture of the thumbnail loader. Call on the window thread before
    // the first LoadImageShow: the theme archive is not read safely from two threads at once.
    static void PrepareImageShow();

    static void** service;
    // libArk's request that a device's reads stop soon, and its clearing; safe from any thread.
    // Tests put stand-ins here.
    static void (*cancelReading)(BackupDevice* device);
    static void (*resumeReading)(BackupDevice* device);
    // Why the last read of a kind was incomplete, or null; the caller frees the text.
    static char* (*contentProblem)(BackupDevice* device, iDeviceContentType type);
};

#endif
