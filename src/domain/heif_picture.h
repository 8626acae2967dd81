#ifndef QUILLMARK_DOMAIN_HEIF_PICTURE_H
#define QUILLMARK_DOMAIN_HEIF_PICTURE_H

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Pictures of current devices are HEIF (".HEIC"), which the toolkit does not read.

// True when the first bytes of a file (at least 12) are those of a HEIF file.
bool IsHeifHeader(const uint8_t* header, size_t size);

// Decodes the picture at path for a thumbnail that fits box x box: the picture's own embedded
// thumbnail when it is at least that large, else the whole picture. width and height are those
// of the whole picture. False for a file that is not HEIF or is damaged.
bool LoadHeifPicture(const wxString& path, int box, wxImage* image, int* width, int* height);

#endif
