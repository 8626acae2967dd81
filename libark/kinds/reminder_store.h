#ifndef LIBARK_KINDS_REMINDER_STORE_H
#define LIBARK_KINDS_REMINDER_STORE_H

#include <functional>
#include <memory>

#include "calendar.h"

struct BackupDevice;

// Reminders of the Reminders app's own stores "Container_v1/Stores/Data-*.sqlite" (iOS 13 on;
// in HomeDomain under Library/Reminders until iOS 16, in the Reminders app group from iOS 17),
// handed to add as reminder items (type 0) in store order.
void AddReminderStores(const BackupDevice* device,
                       const std::function<void(std::unique_ptr<CalendarItem>)>& add);

// The reminders of one store file.
void AddReminderStore(const std::string& path,
                      const std::function<void(std::unique_ptr<CalendarItem>)>& add);

#endif
