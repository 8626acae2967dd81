#ifndef QUILLMARK_TESTS_SUPPORT_BACKUP_BUILDER_H
#define QUILLMARK_TESTS_SUPPORT_BACKUP_BUILDER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plist_files.h"

namespace testsupport {

class BackupEncryption;

enum class ManifestFormat { kMbdb, kDb };

// Both formats, for tests that run a case on each.
constexpr ManifestFormat kManifestFormats[] = {ManifestFormat::kMbdb, ManifestFormat::kDb};

// The manifest file a format writes, to name a case.
inline std::string ManifestFormatName(ManifestFormat format) {
    return format == ManifestFormat::kDb ? "Manifest.db" : "Manifest.mbdb";
}

// One entry of Manifest.mbdb, written in the exact binary format.
struct MbdbEntry {
    std::string domain;
    std::string relativePath;
    std::string linkTarget;
    std::string dataHash;       // raw bytes
    std::string encryptionKey;  // raw bytes: class and wrapped key, empty when plain
    uint16_t mode = 0100644;
    int64_t length = 0;
    std::vector<std::pair<std::string, std::string>> properties;
};

// Serialises entries as Manifest.mbdb: magic, version, then the records back to back.
std::string EncodeMbdb(const std::vector<MbdbEntry>& entries);
// Lowercase hexadecimal SHA-1 of "domain-relativePath".
std::string Sha1FileKey(const std::string& domain, const std::string& relativePath);

// Builds one backup folder under a root: Info.plist, Manifest.plist, the manifest and the hashed
// files it names. Files go flat under their key (mbdb) or into two-character subfolders (db).
class BackupBuilder {
public:
    BackupBuilder(const std::string& root, const std::string& folderName, ManifestFormat format);

    // Absolute folder path with a trailing "/".
    const std::string& Path() const { return path_; }
    ManifestFormat Format() const { return format_; }

    void WriteInfoPlist(PlistDict& info, PlistEncoding encoding = PlistEncoding::kBinary);
    void WriteManifestPlist(PlistDict& manifest, PlistEncoding encoding = PlistEncoding::kBinary);

    // Adds a backed-up file; returns its key. Written to disk at once, listed by Finish().
    std::string AddFile(const std::string& domain, const std::string& relativePath,
                        const std::string& contents);
    // Copies a file from disk into the backup under the domain and relative path.
    std::string AddFileFrom(const std::string& domain, const std::string& relativePath,
                            const std::string& sourcePath);
    // From now on files are stored encrypted with encryption (which must outlive Finish), of
    // protection class 3 unless AddEncryptedFile says otherwise. With encryptManifestDb,
    // Finish encrypts Manifest.db too, with a PKCS#7 tail when manifestPkcs7.
    void Encrypt(const BackupEncryption* encryption, bool encryptManifestDb = true,
                 bool manifestPkcs7 = false);
    // Adds an encrypted file of protectionClass; the manifest records recordedSize as its size
    // when it is not negative (a size that disagrees with the plaintext), else the real one.
    std::string AddEncryptedFile(const std::string& domain, const std::string& relativePath,
                                 const std::string& contents, uint32_t protectionClass,
                                 int64_t recordedSize = -1);
    // Lists an entry without a backed-up file (a folder, or a file the backup lacks).
    void AddEntryWithoutFile(const std::string& domain, const std::string& relativePath);
    // Manifest.db only: a raw Files row, fileID null when absent.
    void AddDbRow(const char* fileID, const char* domain, const char* relativePath, int flags);

    // On-disk place of a key in this backup.
    std::string FilePathOfKey(const std::string& key) const;

    // Entries added so far.
    size_t RowCount() const { return mbdbEntries_.size() + dbRows_.size(); }

    // Writes the manifest (Manifest.mbdb or Manifest.db) with every entry added so far.
    void Finish();

private:
    struct DbRow {
        bool hasFileID;
        std::string fileID, domain, relativePath;
        int flags;
        std::optional<std::string> file;
    };

    std::string path_;
    ManifestFormat format_;
    std::vector<MbdbEntry> mbdbEntries_;
    std::vector<DbRow> dbRows_;
    const BackupEncryption* encryption_ = nullptr;
    bool encryptManifestDb_ = false;
    bool manifestPkcs7_ = false;
};

}  // namespace testsupport

#endif
