#ifndef LIBARK_COMMON_PLIST_UTIL_H
#define LIBARK_COMMON_PLIST_UTIL_H

#include <plist/plist.h>

// True when the file opens and begins with "bplist00".
bool IsBinPlist(const char* path);
#include <cstdint>

// Far above real files (an Info.plist with app data reaches tens of MB), far below what would
// take the machine's memory: a list is read whole.
constexpr uint64_t kMaxPlistFileSize = uint64_t{256} << 20;

// Caller owns the returned tree; free it with plist_free(). Null for an empty, unreadable or
// unparsable file. Binary or XML, chosen by the magic alone. A file larger than
// kMaxPlistFileSize, nested too deeply or otherwise refused yields null and, when problem is
// given, the reason (a text of read_problem.h; null for a missing or unparsable file).
plist_t ReadPlist(const char* path, const char** problem = nullptr);
// Inserts a string node; a null value inserts "".
void InsertPlistDictString(plist_t dict, const char* key, const char* value);
// Frees a string that libplist returned.
void plist_std_free(void* p);

// The string value of a dictionary entry, or null when the key is absent or not a string.
// Caller frees the result with free().
char* CopyPlistDictString(plist_t dict, const char* key);
// Seconds since 2001-01-01 UTC of a date entry; false when absent or not a date.
bool GetPlistDictDate(plist_t dict, const char* key, int32_t* seconds);

#endif
