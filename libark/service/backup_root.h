#ifndef LIBARK_SERVICE_BACKUP_ROOT_H
#define LIBARK_SERVICE_BACKUP_ROOT_H

#include <string>

// The folder that holds one subfolder per backup, with a trailing "/": QUILLMARK_BACKUP_ROOT when
// set, else MobileSync/Backup/ in the user's data folder ($XDG_DATA_HOME or ~/.local/share).
// Empty when none of these can be formed.
std::string GetBackupRoot();

#endif
