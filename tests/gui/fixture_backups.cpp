/*
 * Writes one fixture backup folder below root for the GUI tests, through BackupBuilder with a
 * database manifest. Each non-empty device field becomes an Info.plist key. The encryption flag
 * goes into Manifest.plist. Finish runs after both plists are written.
 */
#include "fixture_backups.h"

#include "backup_builder.h"

namespace guitest {

void WriteFixtureBackup(const std::string& root, const FixtureDevice& device) {
    testsupport::BackupBuilder backup(root, device.folder, testsupport::ManifestFormat::kDb);
    testsupport::PlistDict info;
    if (!device.name.empty()) info.String("Device Name", device.name);
    if (!device.productName.empty()) info.String("Product Name", device.productName);
    if (!device.productType.empty()) info.String("Product Type", device.productType);
    if (!device.version.empty()) info.String("Product Version", device.version);
    if (!device.serial.empty()) info.String("Serial Number", device.serial);
    // Every dated fixture gets the same fixed value, so the shown date never depends on when the
    // test runs.
    if (device.dated) info.Date("Last Backup Date", 1700000000);
    backup.WriteInfoPlist(info);
    testsupport::PlistDict manifest;
    manifest.Bool("IsEncrypted", device.encrypted);
    backup.WriteManifestPlist(manifest);
    backup.Finish();
}

}  // namespace guitest
