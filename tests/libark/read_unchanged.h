#ifndef QUILLMARK_TESTS_LIBARK_READ_UNCHANGED_H
#define QUILLMARK_TESTS_LIBARK_READ_UNCHANGED_H

#include <gtest/gtest.h>

#include <string>

#include "analyzed_backup.h"
#include "temp_dir.h"

namespace testsupport {

// One content type of the backup in folder; fails the test when reading changed the folder.
inline PlistPtr ReadUnchanged(const std::string& folder, iDeviceContentType type) {
    const auto before = SnapshotFolder(folder);
    PlistPtr content = AnalyzedBackup(folder).Content(type);
    EXPECT_EQ(before, SnapshotFolder(folder)) << "reading changed " << folder;
    return content;
}

}  // namespace testsupport

#endif
