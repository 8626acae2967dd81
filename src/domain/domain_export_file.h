#ifndef QUILLMARK_DOMAIN_DOMAIN_EXPORT_FILE_H
#define QUILLMARK_DOMAIN_DOMAIN_EXPORT_FILE_H

#include <string>

// Copies source_path to dest_path, or to the free name FileUtil::GetNewFileName derives from it;
// nothing existing is overwritten. 0 when the copy is complete, -1 otherwise; a copy that fails
// part-way is removed. Paths are UTF-8.
int ExportFile(const char* source_path, const char* dest_path);
// The same, telling in written the path the copy was given.
int ExportFileAs(const char* source_path, const char* dest_path, std::string* written);

// The last path component of a name taken from a backup, so that a copy lands in the chosen
// folder itself; "unnamed" when nothing usable is left ("", ".", "..").
std::string SafeFileName(const std::string& name);

#endif
