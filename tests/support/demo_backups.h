#ifndef QUILLMARK_TESTS_SUPPORT_DEMO_BACKUPS_H
#define QUILLMARK_TESTS_SUPPORT_DEMO_BACKUPS_H

#include <string>

namespace testsupport {

// Folder names of the sample backups that WriteDemoBackups creates.
constexpr const char kDemoCurrentBackup[] = "00008110-001A2B3C4D5E6F70";
constexpr const char kDemoOlderBackup[] = "5d8a2f0c9e1b4a7d3c6f8e2b1a9d0c7e5f4b3a21";
constexpr const char kDemoEncryptedBackup[] = "00008030-000E4D2A1C08802E";

// Writes three sample backups into root (a folder path ending in "/"): a current device with a
// Manifest.db backup, an older one with a Manifest.mbdb backup, both with every kind of content,
// a few pictures and short recordings, and an encrypted backup. Throws when a file cannot be
// written.
void WriteDemoBackups(const std::string& root);

}  // namespace testsupport

#endif
