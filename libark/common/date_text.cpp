#include "date_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Room for kDateFormat with any int in every field, so that no value is cut.
constexpr size_t kDateTextSize = 80;

constexpr const char* kDateFormat = "%.4d-%.2d-%.2d %.2d:%.2d:%.2d";

// Writes value as exactly digits decimal digits.
char* PutDigits(char* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

// kDateFormat by hand: readers format one date per row, and snprintf was a good part of a row's
// cost. Years outside 0..9999 still go through snprintf.
bool FormatDateFast(const struct tm& local, char* text) {
    const int year = local.tm_year + 1900;
    if (year < 0 || year > 9999) return false;
    char* out = PutDigits(text, year, 4);
    const int fields[] = {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec};
    const char separators[] = {'-', '-', ' ', ':', ':'};
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i) {
        *out++ = separators[i];
        out = PutDigits(out, fields[i], 2);
    }
    *out = '\0';
    return true;
}

// The calendar date and time of day of seconds counted from 1970-01-01 00:00, without a zone:
// the days turned into a civil date by the usual era arithmetic (eras of 400 years).
void SplitSeconds(int64_t seconds, struct tm* out) {
    constexpr int64_t kDay = 86400;
    int64_t days = seconds / kDay;
    int64_t second = seconds % kDay;
    if (second < 0) {
        second += kDay;
        --days;
    }
    days += 719468;  // from 0000-03-01, so that a leap day ends its year
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    out->tm_year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0) - 1900);
    out->tm_mon = static_cast<int>(month - 1);
    out->tm_mday = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out->tm_hour = static_cast<int>(second / 3600);
    out->tm_min = static_cast<int>(second % 3600 / 60);
    out->tm_sec = static_cast<int>(second % 60);
}

// localtime_r takes one process-wide lock per call, and readers format dates on several threads
// at once, where they queued on it. Each thread remembers a span of instants known to share one
// UTC offset, and a date inside it is worked out from the offset alone. No zone changes its
// offset twice within an hour, so an instant within an hour of the span with the span's offset
// widens it; from the second such date on, where dates come minutes apart, one more look an hour
// further on carries it over the dates that follow, in either direction. Dense dates (a
// conversation, a day of calls) take the lock about twice an hour of dates; sparse ones, and
// pairs such as an event's start and end, once per date as before. The span belongs to the zone
// it was learnt in (names and offsets, which tzset changes), and is learnt only where the offset
// alone gives what localtime_r gives (not in zones that count leap seconds).
class LocalSpan {
public:
    bool Find(time_t instant, struct tm* out) const {
        if (!widened_ || instant < first_ || instant > last_ || !SameZone()) return false;
        SplitSeconds(static_cast<int64_t>(instant) + offset_, out);
        return true;
    }

    // Learns from instant, whose local time localtime_r gave as local.
    void Learn(time_t instant, const struct tm& local) {
        const bool near = known_ && SameZone() && local.tm_gmtoff == offset_ &&
                          instant >= first_ - kHour && instant <= last_ + kHour;
        if (!near) {
            known_ = true;
            widened_ = false;
            first_ = last_ = instant;
            offset_ = local.tm_gmtoff;
            zone_ = Zone();
            return;
        }
        // Checked once a span is to serve dates, so that a lone date costs nothing more.
        if (!widened_ && !Agrees(instant, local)) {
            known_ = false;
            return;
        }
        // Looking ahead pays only where dates come closer together than the look reaches.
        const time_t gap = instant > last_ ? instant - last_ : first_ - instant;
        const time_t step = widened_ && gap < kDense ? kHour : 0;
        if (instant > last_) last_ = Reach(instant, step);
        if (instant < first_) first_ = Reach(instant, -step);
        widened_ = true;
    }

private:
    static constexpr time_t kHour = 3599;  // less than an hour
    static constexpr time_t kDense = 15 * 60;

    struct ZoneId {
        const char* names[2];
        long seconds;
        int daylight;
        bool operator==(const ZoneId& other) const {
            return names[0] == other.names[0] && names[1] == other.names[1] &&
                   seconds == other.seconds && daylight == other.daylight;
        }
    };

    static ZoneId Zone() { return {{tzname[0], tzname[1]}, timezone, daylight}; }
    bool SameZone() const { return zone_ == Zone(); }

    // True when the offset alone gives local for instant.
    static bool Agrees(time_t instant, const struct tm& local) {
        struct tm split {};
        SplitSeconds(static_cast<int64_t>(instant) + local.tm_gmtoff, &split);
        return split.tm_year == local.tm_year && split.tm_mon == local.tm_mon &&
               split.tm_mday == local.tm_mday && split.tm_hour == local.tm_hour &&
               split.tm_min == local.tm_min && split.tm_sec == local.tm_sec;
    }

    // How far from instant, up to step away, the span's offset surely holds.
    time_t Reach(time_t instant, time_t step) const {
        if (step == 0) return instant;
        const time_t ahead = instant + step;
        struct tm local {};
        const bool same = localtime_r(&ahead, &local) != nullptr &&
                          local.tm_gmtoff == offset_ && Agrees(ahead, local);
        return same ? ahead : instant;
    }

    bool known_ = false;     // a first date is held
    bool widened_ = false;   // the span has taken in a date besides its first, and serves dates
    time_t first_ = 0;
    time_t last_ = 0;
    long offset_ = 0;
    ZoneId zone_{};
};

thread_local LocalSpan tLocalSpan;

bool LocalTime(time_t instant, struct tm* local) {
    LocalSpan& span = tLocalSpan;  // one look-up of this thread's span in a shared library
    if (span.Find(instant, local)) return true;
    if (localtime_r(&instant, local) == nullptr) return false;
    span.Learn(instant, *local);
    return true;
}

// Writes instant in local time into text (kDateTextSize bytes); false when it has no local time.
bool FormatLocalInto(time_t instant, const char* format, char* text) {
    struct tm local {};
    if (!LocalTime(instant, &local)) return false;
    if (format == kDateFormat && FormatDateFast(local, text)) return true;
    std::snprintf(text, kDateTextSize, format, local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return true;
}

char* FormatLocal(time_t instant, const char* format) {
    char buffer[kDateTextSize];
    if (!FormatLocalInto(instant, format, buffer)) return nullptr;
    const size_t size = std::strlen(buffer) + 1;
    char* text = static_cast<char*>(std::malloc(size));
    if (text != nullptr) std::memcpy(text, buffer, size);
    return text;
}

time_t From2001(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    return static_cast<time_t>(kSecondsFrom1970To2001 + seconds);
}

}  // namespace

char* Convert2001GMTtoDate(int32_t seconds) { return FormatLocal(From2001(seconds), kDateFormat); }

std::string DateText2001(int32_t seconds) {
    char text[kDateTextSize];
    return FormatLocalInto(From2001(seconds), kDateFormat, text) ? std::string(text)
                                                                 : std::string();
}

char* Convert1900GMTDate(int32_t seconds) {
    return FormatLocal(static_cast<time_t>(seconds), kDateFormat);
}

char* GetCurrentDate() { return FormatLocal(std::time(nullptr), "%.4d-%.2d-%2d %.2d:%.2d:%.2d"); }

char* ConvertSecondsToTime(uint32_t seconds) {
    constexpr size_t kDurationSize = 16;
    char* text = static_cast<char*>(std::malloc(kDurationSize));
    if (text == nullptr) return nullptr;
    std::snprintf(text, kDurationSize, "%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}
