#ifndef QUILLMARK_TESTS_SUPPORT_DEMO_BACKUPS_H
#define QUILLMARK_TESTS_SUPPORT_DEMO_BACKUPS_H

#include <string>

#include "backup_encryption.h"

namespace testsupport {

// Folder names of the sample backups that WriteDemoBackups creates.
constexpr const char kDemoCurrentBackup[] = "00008110-001A2B3C4D5E6F70";
constexpr const char kDemoOlderBackup[] = "5d8a2f0c9e1b4a7d3c6f8e2b1a9d0c7e5f4b3a21";
constexpr const char kDemoEncryptedBackup[] = "00008030-000E4D2A1C08802E";
// Password of the encrypted sample backup.
constexpr const char kDemoPassword[] = "quillmark";

// Writes three sample backups into root (a folder path ending in "/"): a current device with a
// Manifest.db backup, an older one with a Manifest.mbdb backup, both with every kind of content,
// a few pictures and short recordings, and an encrypted backup of another device with the
// current one's content, password kDemoPassword. Throws when a file cannot be written.
void WriteDemoBackups(const std::string& root);

enum class DemoDevice { kCurrent, kOlder };

// The keybag settings of the encrypted sample: kDemoPassword and low iteration counts.
KeybagOptions DemoKeybag();

// Writes one sample device into root under folder, its files (and Manifest.db) encrypted with
// encryption when it is given.
void WriteDemoDevice(const std::string& root, DemoDevice device, const std::string& folder,
                     const BackupEncryption* encryption);

}  // namespace testsupport

#endif
