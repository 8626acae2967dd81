#ifndef LIBARK_KINDS_SAFARI_TABS_H
#define LIBARK_KINDS_SAFARI_TABS_H

#include <plist/plist.h>

#include <map>
#include <string>

struct BackupDevice;

// Appends Safari's open tabs as entries of type "tab" (url, type, title, lastVisitedDate, ""
// when the store has no date): BrowserState.db of devices up to iOS 14 (in Safari's domain on
// iOS 12) and SafariTabs.db from iOS 15.
void AddOpenTabs(const BackupDevice* device, plist_t array);

// Names of the Safari profiles of iOS 17 by the folder name (UUID) of their History.db, from
// SafariTabs.db; empty when the device has none.
std::map<std::string, std::string> SafariProfileNames(const BackupDevice* device);

#endif
