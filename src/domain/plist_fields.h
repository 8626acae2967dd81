#ifndef QUILLMARK_DOMAIN_PLIST_FIELDS_H
#define QUILLMARK_DOMAIN_PLIST_FIELDS_H

#include <plist/plist.h>
#include <wx/string.h>

#include <cstdint>

// Reading the fields of libArk's records. A missing key or a value of another type reads as
// empty or 0.

wxString PlistString(plist_t node);
wxString StringOf(plist_t dict, const char* key);
uint64_t UIntOf(plist_t dict, const char* key);
// The "size" field as a formatted byte count.
wxString SizeOf(plist_t dict);

#endif
