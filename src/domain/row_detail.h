#ifndef QUILLMARK_DOMAIN_ROW_DETAIL_H
#define QUILLMARK_DOMAIN_ROW_DETAIL_H

#include <wx/string.h>

#include "domain/device.h"

// The whole of one record as text, for reading what a grid cell cuts: every shown column's
// translated label and full text; a contact's values one per line; a conversation's messages,
// each with its date. Empty for a record that is not there.
wxString RowDetailText(const Device& device, TreeCtrlIcon_Kind kind, size_t record);

#endif
