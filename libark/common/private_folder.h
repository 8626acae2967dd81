#ifndef LIBARK_COMMON_PRIVATE_FOLDER_H
#define LIBARK_COMMON_PRIVATE_FOLDER_H

#include <string>

// Folders that hold the plaintext of unlocked backups: mode 0700, named after the process, under
// "libark-plain" in $XDG_RUNTIME_DIR (else the per-user cache folder). Every folder made by this
// process is removed when the process exits normally; folders left by a process that is gone are
// removed by RemoveStalePrivateFolders.

// The folder the private folders go into, not created; "" without a place for it.
std::string PrivateFolderBasePath();
// The folder the private folders go into, created 0700 with missing parents; "" when it cannot be
// made or is not a folder of this user.
std::string PrivateFolderBase();

// Creates a new, empty private folder (0700) and returns its path; "" on failure.
std::string NewPrivateFolderName();

// Creates path (0700) when it is not there; true when it is this user's folder afterwards.
bool EnsurePrivateFolder(const std::string& path);

// Removes path with everything in it.
void RemovePrivateFolder(const std::string& path);

// Removes the private folders of processes that no longer run.
void RemoveStalePrivateFolders();

#endif
