#ifndef LIBARK_KINDS_KIND_H
#define LIBARK_KINDS_KIND_H

#include <plist/plist.h>

#include "vo_base.h"

// One content kind of a backup. Kinds are created by AnalyzeBackup, live in their BackupDevice
// and cache what they read until the device is freed.
class Kind : public VoBase {
public:
    ~Kind() override = default;

    // device is the BackupDevice* that owns this kind; selector picks a half of the kinds that
    // serve two content types (calendar/reminders, camera roll/photos) and is 0 elsewhere.
    // Caller owns the returned tree; free it with plist_free(). Null when nothing was found.
    virtual plist_t FindContent(void* device, int selector) = 0;
    // Drops what a read stopped part-way left cached, so that the next read starts afresh.
    virtual void Forget() {}
};

#endif
