/*
 * Builds a test backup folder in one of two manifest formats. The Add methods write each file's
 * contents to disk at once under the SHA-1 key of its domain and path, and record an entry in
 * mbdbEntries_ or dbRows_ by format. Finish then writes those entries as a binary Manifest.mbdb or
 * as a SQLite Manifest.db. Encrypt affects only files added after it, because AddFile checks
 * encryption_ when it is called, and Finish may also encrypt Manifest.db afterwards.
 */
#include "backup_builder.h"

#include <gcrypt.h>

#include <optional>

#include "backup_encryption.h"
#include "row_inserter.h"
#include "sqlite_file.h"
#include "temp_dir.h"

namespace testsupport {

namespace {

// Most significant byte first: 0x1234 with bytes 2 appends 0x12 then 0x34.
void PutBigEndian(std::string* out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out->push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// An empty value is written as length 0xFFFF, as the devices do.
void PutField(std::string* out, const std::string& value) {
    PutBigEndian(out, value.empty() ? 0xFFFF : value.size(), 2);
    out->append(value);
}

}  // namespace

std::string EncodeMbdb(const std::vector<MbdbEntry>& entries) {
    // Magic "mbdb" and two version bytes; the length argument is needed because the literal holds
    // a zero byte that would end a plain C-string copy.
    std::string out("mbdb\x05\x00", 6);
    for (const MbdbEntry& entry : entries) {
        PutField(&out, entry.domain);
        PutField(&out, entry.relativePath);
        PutField(&out, entry.linkTarget);
        PutField(&out, entry.dataHash);
        PutField(&out, entry.encryptionKey);
        PutBigEndian(&out, entry.mode, 2);
        // Every entry gets the same inode, owner and times; only the fields of MbdbEntry vary.
        PutBigEndian(&out, 0x0000000100000002ULL, 8);  // inode
        PutBigEndian(&out, 501, 4);                    // user id
        PutBigEndian(&out, 501, 4);                    // group id
        PutBigEndian(&out, 1400000000, 4);             // modification time
        PutBigEndian(&out, 1400000100, 4);             // access time
        PutBigEndian(&out, 1400000200, 4);             // change time
        PutBigEndian(&out, static_cast<uint64_t>(entry.length), 8);
        out.push_back(4);  // flags
        // The property count is one byte, followed by each key and value as fields.
        out.push_back(static_cast<char>(entry.properties.size()));
        for (const auto& property : entry.properties) {
            PutField(&out, property.first);
            PutField(&out, property.second);
        }
    }
    return out;
}

std::string Sha1FileKey(const std::string& domain, const std::string& relativePath) {
    // For domain "HomeDomain" and path "a/b" the hashed text is "HomeDomain-a/b".
    const std::string text = domain + "-" + relativePath;
    unsigned char digest[20];
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest, text.data(), text.size());
    static const char kDigits[] = "0123456789abcdef";
    std::string key;
    // Each of the 20 digest bytes becomes two digits, high nibble first, giving a 40-character
    // key.
    for (unsigned char c : digest) {
        key.push_back(kDigits[c >> 4]);
        key.push_back(kDigits[c & 0xF]);
    }
    return key;
}

BackupBuilder::BackupBuilder(const std::string& root, const std::string& folderName,
                             ManifestFormat format)
    : path_(root + folderName + "/"), format_(format) {
    MakeDirs(path_);
}

void BackupBuilder::WriteInfoPlist(PlistDict& info, PlistEncoding encoding) {
    WritePlist(path_ + "Info.plist", info.Get(), encoding);
}

void BackupBuilder::WriteManifestPlist(PlistDict& manifest, PlistEncoding encoding) {
    WritePlist(path_ + "Manifest.plist", manifest.Get(), encoding);
}

std::string BackupBuilder::FilePathOfKey(const std::string& key) const {
    if (format_ == ManifestFormat::kMbdb) return path_ + key;
    // Key "ab12..." goes to path_ + "ab/ab12...".
    return path_ + key.substr(0, 2) + "/" + key;
}

std::string BackupBuilder::AddFile(const std::string& domain, const std::string& relativePath,
                                   const std::string& contents) {
    // Once Encrypt has been called every added file is encrypted with protection class 3 and its
    // real size.
    if (encryption_ != nullptr) return AddEncryptedFile(domain, relativePath, contents, 3);
    const std::string key = Sha1FileKey(domain, relativePath);
    WriteFile(FilePathOfKey(key), contents);
    AddEntryWithoutFile(domain, relativePath);
    // AddEntryWithoutFile has just pushed this entry, so back() is it; Manifest.db rows of plain
    // files keep no file blob.
    if (format_ == ManifestFormat::kMbdb) mbdbEntries_.back().length = contents.size();
    return key;
}

void BackupBuilder::Encrypt(const BackupEncryption* encryption, bool encryptManifestDb,
                            bool manifestPkcs7) {
    encryption_ = encryption;
    encryptManifestDb_ = encryptManifestDb;
    manifestPkcs7_ = manifestPkcs7;
}

std::string BackupBuilder::AddEncryptedFile(const std::string& domain,
                                            const std::string& relativePath,
                                            const std::string& contents, uint32_t protectionClass,
                                            int64_t recordedSize) {
    const std::string key = Sha1FileKey(domain, relativePath);
    std::string keyBlob;
    // EncryptFile fills keyBlob, which the manifest entry must carry to let the file be decrypted.
    WriteFile(FilePathOfKey(key), encryption_->EncryptFile(contents, protectionClass, &keyBlob));
    AddEntryWithoutFile(domain, relativePath);
    const uint64_t size = recordedSize >= 0 ? static_cast<uint64_t>(recordedSize) : contents.size();
    if (format_ == ManifestFormat::kMbdb) {
        mbdbEntries_.back().length = static_cast<int64_t>(size);
        mbdbEntries_.back().encryptionKey = keyBlob;
    } else {
        // Manifest.db keeps the class, key and size together in the row's file blob instead of
        // separate fields.
        dbRows_.back().file = BackupEncryption::ArchivedFile(protectionClass, keyBlob, size);
    }
    return key;
}

std::string BackupBuilder::AddFileFrom(const std::string& domain, const std::string& relativePath,
                                       const std::string& sourcePath) {
    return AddFile(domain, relativePath, ReadFile(sourcePath));
}

void BackupBuilder::AddEntryWithoutFile(const std::string& domain,
                                        const std::string& relativePath) {
    if (format_ == ManifestFormat::kMbdb) {
        MbdbEntry entry;
        entry.domain = domain;
        entry.relativePath = relativePath;
        mbdbEntries_.push_back(entry);
    } else {
        // Rows added this way have a file ID, flags 1 and no file blob.
        dbRows_.push_back(
            {true, Sha1FileKey(domain, relativePath), domain, relativePath, 1, std::nullopt});
    }
}

void BackupBuilder::AddDbRow(const char* fileID, const char* domain, const char* relativePath,
                             int flags) {
    // A null fileID sets hasFileID false so Finish binds SQL NULL; null domain or path are stored
    // as empty strings. In mbdb format these rows are counted by RowCount but never written.
    dbRows_.push_back({fileID != nullptr, fileID != nullptr ? fileID : "",
                       domain != nullptr ? domain : "", relativePath != nullptr ? relativePath : "",
                       flags, std::nullopt});
}

void BackupBuilder::Finish() {
    if (format_ == ManifestFormat::kMbdb) {
        WriteFile(path_ + "Manifest.mbdb", EncodeMbdb(mbdbEntries_));
        return;
    }
    {
        SqliteFile db(path_ + "Manifest.db");
        db.Exec(
            "CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, "
            "flags INTEGER, file BLOB);"
            "CREATE INDEX FilesDomainIdx ON Files(domain);"
            "CREATE TABLE Properties (key TEXT PRIMARY KEY, value BLOB);");
        // All rows go in one transaction rather than one per insert.
        db.Exec("BEGIN");
        {
            // The inner braces end the inserter's lifetime before COMMIT.
            RowInserter insert(
                db.Handle(),
                "INSERT INTO Files (fileID, domain, relativePath, flags, file) VALUES (?,?,?,?,?)");
            for (const DbRow& row : dbRows_) {
                // The binds follow the five placeholders in order: fileID, domain, relativePath,
                // flags, file.
                insert.Text(row.hasFileID ? std::optional<std::string>(row.fileID) : std::nullopt)
                    .Text(row.domain)
                    .Text(row.relativePath)
                    .Int(row.flags)
                    .Blob(row.file)
                    .Insert();
            }
        }
        db.Exec("COMMIT");
    }
    // Only with encryption set and encryptManifestDb; the finished plaintext database is replaced
    // in place by its encrypted form.
    if (encryption_ != nullptr && encryptManifestDb_) {
        const std::string plain = ReadFile(path_ + "Manifest.db");
        WriteFile(path_ + "Manifest.db", encryption_->EncryptManifestDb(plain, manifestPkcs7_));
    }
}

}  // namespace testsupport
