#ifndef LIBARK_COMMON_PLIST_UTIL_H
#define LIBARK_COMMON_PLIST_UTIL_H

#include <plist/plist.h>

// True when the file opens and begins with "bplist00".
bool IsBinPlist(const char* path);
// Caller owns the returned tree; free it with plist_free(). Null for an empty, unreadable or
// unparsable file. Binary or XML, chosen by the magic alone.
plist_t ReadPlist(const char* path);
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
