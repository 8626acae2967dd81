#ifndef QUILLMARK_TESTS_GUI_FIXTURE_BACKUPS_H
#define QUILLMARK_TESTS_GUI_FIXTURE_BACKUPS_H

#include <string>

namespace guitest {

// Info.plist fields of one fixture backup; an empty field is left out of the plist.
struct FixtureDevice {
    std::string folder;
    std::string name;
    std::string productName;
    std::string productType;
    std::string version;
    std::string serial;
    bool dated = true;
    bool encrypted = false;
};

// Writes one backup folder (Info.plist, Manifest.plist, Manifest.db) below root.
void WriteFixtureBackup(const std::string& root, const FixtureDevice& device);

}  // namespace guitest

#endif
