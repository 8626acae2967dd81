#ifndef QUILLMARK_DOMAIN_EXPORT_ICALENDAR_H
#define QUILLMARK_DOMAIN_EXPORT_ICALENDAR_H

#include <string>

#include "domain/kind_records.h"

struct ExportObj;
struct ReportName;

// One event (VEVENT) or reminder (VTODO) as iCalendar lines; stamp is DTSTAMP in UTC
// ("YYYYMMDDThhmmssZ"). Dates are the device's local times, written as floating times.
std::string ICalendarComponentOf(const Calendar& item, bool reminder, const std::string& stamp);

// The selected events or reminders into the report name's file as one VCALENDAR; returns the
// items not written.
int ExportICalendar(const ExportObj* obj, const ReportName& name);

#endif
