#ifndef QUILLMARK_DOMAIN_DOMAIN_ARK_H
#define QUILLMARK_DOMAIN_DOMAIN_ARK_H

#include <vector>

#include "domain/device.h"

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
    // TaskThread job: analyses the request's backup, then queues one wxEVT_THREAD event per
    // content kind (id = kind, payload = new record vector) on its handler. Deletes the request.
    static void LoadKindData(void* request);
    // TaskThread job: makes the thumbnail of every Photo of the request's records, announcing them
    // in batches of 20 (id 12, "first:last") and then the end (id 13). Deletes the request.
    static void LoadImageShow(void* request);
    // Reads the placeholder picture of the thumbnail loader. Call on the window thread before
    // the first LoadImageShow: the theme archive is not read safely from two threads at once.
    static void PrepareImageShow();

    static void** service;
};

#endif
