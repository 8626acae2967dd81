#ifndef QUILLMARK_DOMAIN_DOMAIN_EXPORT_FILE_H
#define QUILLMARK_DOMAIN_DOMAIN_EXPORT_FILE_H

#include <string>

class ExportProblems;

// Writes bytes to path, replacing a file of that name. False when it could not be written whole;
// no partial file is left then.
// The cause goes to problems when given.
bool WriteWholeFile(const std::string& path, const std::string& bytes,
                    ExportProblems* problems = nullptr);

// Copies source_path to dest_path, or to the free name FileUtil::GetNewFileName derives from it;
// nothing existing is overwritten and no link is written through. The copy is made under a
// temporary name in the destination folder and takes its name only when complete. 0 when the
// copy is complete, -1 otherwise, with the cause added to problems when given. Paths are UTF-8.
int ExportFile(const char* source_path, const char* dest_path, ExportProblems* problems = nullptr);
// The same, telling in written the path the copy was given.
int ExportFileAs(const char* source_path, const char* dest_path, std::string* written,
                 ExportProblems* problems = nullptr);

// Makes the folder path for copies, or takes the one there: true only for a real folder, never
// for a link to one (the copies would land wherever it points). Its parent must exist.
bool MakeExportFolder(const std::string& path);

// A name taken from a backup made safe to create in the chosen folder: its last path component,
// without control characters, bidirectional marks and overrides (which disguise a name), or
// leading dots (a hidden ".bash_profile" would be picked up by the shell); "unnamed" when nothing
// usable is left.
std::string SafeFileName(const std::string& name);

#endif
