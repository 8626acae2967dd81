#ifndef QUILLMARK_TESTS_LIBARK_STAGED_BACKUP_H
#define QUILLMARK_TESTS_LIBARK_STAGED_BACKUP_H

// A backup whose device files are first written by a fixture into a work folder, then copied in.

#include <string>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "temp_dir.h"

namespace testsupport {

class StagedBackup {
public:
    explicit StagedBackup(ManifestFormat format) : backup_(root_.Path(), "b", format) {}

    // A fresh path in the work folder for a fixture to write.
    std::string Stage() { return work_.Path() + "staged" + std::to_string(++staged_); }

    BackupBuilder& Builder() { return backup_; }
    const std::string& Path() const { return backup_.Path(); }

    // Finishes the manifest and reads one content type as the program does.
    PlistPtr Content(iDeviceContentType type) {
        backup_.Finish();
        AnalyzedBackup analyzed(backup_.Path());
        return analyzed.Content(type);
    }

private:
    TempDir root_;
    TempDir work_;
    BackupBuilder backup_;
    int staged_ = 0;
};

}  // namespace testsupport

#endif
