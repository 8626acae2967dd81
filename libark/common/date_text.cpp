#include "date_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr size_t kDateTextSize = 32;

char* FormatLocal(time_t instant, const char* format) {
    struct tm local {};
    if (localtime_r(&instant, &local) == nullptr) return nullptr;
    char* text = static_cast<char*>(std::malloc(kDateTextSize));
    if (text == nullptr) return nullptr;
    std::snprintf(text, kDateTextSize, format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

constexpr const char* kDateFormat = "%.4d-%.2d-%.2d %.2d:%.2d:%.2d";

}  // namespace

char* Convert2001GMTtoDate(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    return FormatLocal(static_cast<time_t>(kSecondsFrom1970To2001 + seconds), kDateFormat);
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
