// Encrypted backups: unlocking with the password, every kind read as from the plain backup,
// plaintext written only into the private folder and only when asked for, and gone afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "backup_encryption.h"
#include "demo_backups.h"
#include "discovery.h"
#include "kind_support.h"
#include "libark.h"
#include "plist_files.h"
#include "private_folder.h"
#include "sms_fixture.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// The domain under which every test file is added; lookups go by the relative path alone.
constexpr char kDomain[] = "CameraRollDomain";
// What UnlockBackupDevice answers besides 1 and 0.
constexpr int32_t kDamaged = -1;
// -1 means the keybag or Manifest.db cannot be read. -2 means the keybag parses but has a layout
// the unlock does not handle, and is also the answer for a null device, as the keybag test shows.
constexpr int32_t kUnknownLayout = -2;
// Looked up later with FindFileByPath to get the path the library hands out for this file.
constexpr char kPicture[] = "Media/DCIM/100APPLE/IMG_0001.JPG";

// Points the private folders into a test folder, so that the test sees all of them.
class EncryptedBackupTest : public ::testing::Test {
protected:
    // runtimeDir_ is declared before runtime_ and so exists before XDG_RUNTIME_DIR is pointed at
    // it. Every private folder then lands under it, where PrivateFolders and PrivateBase look.
    EncryptedBackupTest() : runtime_("XDG_RUNTIME_DIR", runtimeDir_.Path().c_str()) {}

    // A listed device record of folder, as discovery makes it.
    static BackupDevice* Listed(const std::string& folder) {
        // Discovery's two steps: make the record for the folder, then fill it from the backup's
        // plists. A null record is passed on unfilled.
        BackupDevice* device = NewBackupDevice(folder.c_str());
        if (device != nullptr) StoreBackupDeviceInfo(device);
        return device;
    }

    // Every private folder there is now.
    std::set<std::string> PrivateFolders() const {
        std::set<std::string> names;
        const std::string base = runtimeDir_.Path() + "libark-plain";
        if (!std::filesystem::exists(base)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(base)) {
            names.insert(entry.path().string());
        }
        return names;
    }

    // The trailing slash lets find(...) == 0 test that a path lies inside the base rather than in
    // a sibling that merely shares the prefix.
    std::string PrivateBase() const { return runtimeDir_.Path() + "libark-plain/"; }

    TempDir runtimeDir_;
    ScopedEnv runtime_;
    TempDir root_;
};

struct DeviceDeleter {
    // Lets a test that stops early on a failed ASSERT still free its device record.
    void operator()(BackupDevice* device) const { FreeBackupDevice(device); }
};
using DevicePtr = std::unique_ptr<BackupDevice, DeviceDeleter>;

// A small backup: Info.plist, Manifest.plist with the keybag, one picture, written encrypted.
struct SmallBackup {
    // The encryption member is declared before the builder and so is built first. For Manifest.db,
    // AddTo's true adds the key the encrypted database needs; the later test that passes false
    // gets an unknown layout. Encrypt's second argument asks for the manifest itself to be
    // encrypted, which the older-layout test turns off.
    SmallBackup(const std::string& root, ManifestFormat format, KeybagOptions options = {},
                bool manifestPkcs7 = false)
        : encryption(options), builder(root, "small", format) {
        PlistDict manifest;
        encryption.AddTo(manifest, format == ManifestFormat::kDb);
        builder.WriteManifestPlist(manifest);
        builder.Encrypt(&encryption, true, manifestPkcs7);
    }
    BackupEncryption encryption;
    BackupBuilder builder;
};

// Prepares, reads and releases path, as the program does.
std::string PlainTextOf(BackupDevice* device, const std::string& path) {
    // A failed prepare yields a marker string, so the comparison reports it instead of reading a
    // file that was never written. The release afterwards puts the file's use count back where it
    // was.
    if (PrepareBackupFile(device, path.c_str()) != 1) return "<not prepared>";
    const std::string text = ReadFile(path);
    ReleaseBackupFile(device, path.c_str());
    return text;
}

// Takes every "path" out of node and what it holds (message attachments carry their own), in
// the order met.
void TakePaths(plist_t node, std::vector<std::string>* paths) {
    // Recurses into every array item; any node that is neither array nor dict holds no path and is
    // ignored.
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            TakePaths(plist_array_get_item(node, i), paths);
        }
        return;
    }
    if (plist_get_node_type(node) != PLIST_DICT) return;
    // The path is removed after it is taken, so the XML of what remains can be compared between
    // the plain and the locked answer.
    if (plist_t path = plist_dict_get_item(node, "path")) {
        char* text = nullptr;
        plist_get_string_val(path, &text);
        paths->push_back(text != nullptr ? text : "");
        free(text);
        plist_dict_remove_item(node, "path");
    }
    plist_dict_iter iter = nullptr;
    // Walks the remaining keys in dict order and recurses, so nested attachment paths are
    // collected after their parent's, in the order met. A null key marks the end.
    plist_dict_new_iter(node, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        if (key == nullptr) break;
        free(key);
        TakePaths(value, paths);
    }
    free(iter);
}

// The item without its paths (collected into *paths), to compare the rest of two answers.
std::string WithoutPath(plist_t item, std::vector<std::string>* paths) {
    // Works on a copy so that the caller's list keeps its paths for the later Item calls.
    plist_t copy = plist_copy(item);
    TakePaths(copy, paths);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(copy, &xml, &length);
    std::string text(xml, length);
    free(xml);
    plist_free(copy);
    return text;
}

TEST_F(EncryptedBackupTest, EveryKindReadsAsFromThePlainBackupWithPlainFilesOnlyWhenAsked) {
    // The same demo content is written plain and encrypted, for both manifest formats. The locked
    // folder is snapshotted so the test can prove that reading never writes into the backup
    // itself.
    for (DemoDevice demo : {DemoDevice::kCurrent, DemoDevice::kOlder}) {
        SCOPED_TRACE(demo == DemoDevice::kCurrent ? "Manifest.db" : "Manifest.mbdb");
        TempDir root;
        const BackupEncryption encryption(DemoKeybag());
        WriteDemoDevice(root.Path(), demo, "plain", nullptr);
        WriteDemoDevice(root.Path(), demo, "locked", &encryption);
        const auto before = SnapshotFolder(root.Path() + "locked/");
        DevicePtr plain(Listed(root.Path() + "plain/"));
        DevicePtr locked(Listed(root.Path() + "locked/"));
        ASSERT_EQ(1, locked->isEncrypted);
        // Unlocking a plain backup succeeds whatever password is given.
        EXPECT_EQ(1, UnlockBackupDevice(plain.get(), "anything")) << "a plain backup needs none";
        ASSERT_EQ(1, UnlockBackupDevice(locked.get(), kDemoPassword));
        ASSERT_EQ(1, AnalyzeBackup(plain.get()));
        ASSERT_EQ(1, AnalyzeBackup(locked.get()));
        // Covers every content type value from 0 through kContentPhotos.
        for (int type = 0; type <= kContentPhotos; ++type) {
            SCOPED_TRACE("content type " + std::to_string(type));
            PlistPtr expected(GetContentList(plain.get(), static_cast<iDeviceContentType>(type)));
            PlistPtr got(GetContentList(locked.get(), static_cast<iDeviceContentType>(type)));
            ASSERT_EQ(ArraySize(expected), ArraySize(got));
            for (uint32_t i = 0; i < ArraySize(got); ++i) {
                std::vector<std::string> plainPaths, paths;
                // Items must come in the same order in both lists and differ only in their paths.
                // Each locked path must lie under the private base and must not exist until it is
                // prepared; once prepared its bytes must equal those of the plain file at the
                // matching position.
                EXPECT_EQ(WithoutPath(Item(expected, i), &plainPaths),
                          WithoutPath(Item(got, i), &paths));
                ASSERT_EQ(plainPaths.size(), paths.size());
                for (size_t p = 0; p < paths.size(); ++p) {
                    EXPECT_EQ(0u, paths[p].find(PrivateBase())) << paths[p];
                    EXPECT_FALSE(std::filesystem::exists(paths[p])) << "decrypted unasked";
                    EXPECT_EQ(ReadFile(plainPaths[p]), PlainTextOf(locked.get(), paths[p]));
                }
            }
        }
        // Closing removes every private folder this device made.
        CloseBackupFiles(locked.get());
        EXPECT_TRUE(PrivateFolders().empty());
        EXPECT_EQ(before, SnapshotFolder(root.Path() + "locked/")) << "the backup was changed";
        // Reading again after Back writes the files again under the same paths.
        PlistPtr pictures(GetContentList(locked.get(), kContentCameraRoll));
        ASSERT_GT(ArraySize(pictures), 0u);
        const std::string path = DictString(Item(pictures, 0), "path");
        EXPECT_EQ(1, PrepareBackupFile(locked.get(), path.c_str()));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

struct PasswordCase {
    const char* name;
    KeybagOptions options;
};

// Four keybag variants are tested: the default with DPSL, one without DPSL, a version-5 bag whose
// class list includes 17 to 19, and a non-ASCII UTF-8 password.
std::vector<PasswordCase> PasswordCases() {
    KeybagOptions current;
    KeybagOptions noDpsl;
    noDpsl.withDpsl = false;
    KeybagOptions ios17;
    ios17.version = 5;
    ios17.classes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19};
    KeybagOptions unicode;
    unicode.password = "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC";
    return {{"iOS 10.2 and later", current},
            {"no DPSL (before iOS 10.2)", noDpsl},
            {"iOS 17 with classes 17 to 19", ios17},
            {"UTF-8 password", unicode}};
}

TEST_F(EncryptedBackupTest, RightPasswordUnlocksWrongOneIsToldAndMayBeRetried) {
    for (const PasswordCase& c : PasswordCases()) {
        for (ManifestFormat format : kManifestFormats) {
            SCOPED_TRACE(std::string(c.name) + ", " + ManifestFormatName(format));
            TempDir root;
            SmallBackup backup(root.Path(), format, c.options);
            backup.builder.AddFile(kDomain, kPicture, "jpeg bytes");
            backup.builder.Finish();
            DevicePtr device(Listed(backup.builder.Path()));
            ASSERT_EQ(1, device->isEncrypted);
            // A wrong password and an empty one both answer 0, make no private folder, and leave
            // the device ready for another try.
            EXPECT_EQ(0, UnlockBackupDevice(device.get(), "wrong"));
            EXPECT_EQ(0, UnlockBackupDevice(device.get(), ""));
            EXPECT_TRUE(PrivateFolders().empty()) << "a wrong password leaves no folder";
            ASSERT_EQ(1, UnlockBackupDevice(device.get(), c.options.password.c_str()));
            ASSERT_EQ(1, AnalyzeBackup(device.get()));
            const BackedUpFile file = FindFileByPath(device.get(), kPicture);
            // 10 is the length of "jpeg bytes".
            EXPECT_EQ(10u, file.size);
            EXPECT_EQ("jpeg bytes", PlainTextOf(device.get(), file.path));
        }
    }
}

// Keybag bytes and what unlocking them says.
struct BagCase {
    const char* name;
    std::string bag;
    int32_t expected;
};

// Builds one keybag entry: four bytes of tag, a four-byte big-endian length, then the value. For
// example, Tag("ITER", Int(10)) is "ITER", then length 4, then the four bytes of 10.
std::string Tag(const char* tag, const std::string& value) {
    std::string out(tag, 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value.size() >> shift) & 255));
    return out + value;
}

// Four bytes, most significant first, matching the length field Tag writes.
std::string Int(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::vector<BagCase> BagCases() {
    // head carries the bag-wide fields and record one complete class record, so each case below
    // can add or leave out a single field.
    const std::string head = Tag("VERS", Int(4)) + Tag("TYPE", Int(1)) +
                             Tag("UUID", std::string(16, 'u')) + Tag("WRAP", Int(0)) +
                             Tag("SALT", std::string(20, 's')) + Tag("ITER", Int(10));
    const std::string record = Tag("UUID", std::string(16, 'c')) + Tag("CLAS", Int(3)) +
                               Tag("WRAP", Int(3)) + Tag("WPKY", std::string(40, 'w'));
    const std::string good = BackupEncryption(KeybagOptions()).Keybag();
    std::string typeTwo = good;
    // The TYPE value begins eight bytes after the tag, past the tag and its length; writing 2
    // there keeps a well-formed bag of another type.
    typeTwo.replace(typeTwo.find("TYPE") + 8, 4, Int(2));
    return {
        {"cut inside a record", good.substr(0, good.size() - 7), kDamaged},
        {"cut inside a header", good.substr(0, 6), kDamaged},
        {"garbage", std::string(300, '\x9d'), kDamaged},
        {"empty", "", kDamaged},
        {"no class record", head, kDamaged},
        {"class record without CLAS", head + Tag("UUID", "c") + Tag("WRAP", Int(2)), kDamaged},
        {"no salt", Tag("ITER", Int(10)) + Tag("UUID", "u") + record, kDamaged},
        {"wrapped key of 7 bytes",
         head + Tag("UUID", "c") + Tag("CLAS", Int(1)) + Tag("WRAP", Int(2)) +
             Tag("WPKY", "1234567"),
         kDamaged},
        {"not a backup bag", typeTwo, kUnknownLayout},
        {"DPSL without DPIC", head + Tag("DPSL", std::string(20, 'd')) + record, kUnknownLayout},
        {"no class wrapped by the password",
         head + Tag("UUID", "c") + Tag("CLAS", Int(1)) + Tag("WRAP", Int(1)) +
             Tag("WPKY", std::string(40, 'w')),
         kUnknownLayout},
    };
}

// Truncated or unparsable bags, and bags missing a required field, answer -1. Bags that parse but
// use a layout the unlock does not handle answer -2. Neither is confused with the 0 of a wrong
// password.
TEST_F(EncryptedBackupTest, DamagedOrUnknownKeybagsAreToldApartFromAWrongPassword) {
    for (const BagCase& c : BagCases()) {
        SCOPED_TRACE(c.name);
        TempDir root;
        BackupBuilder builder(root.Path(), "b", ManifestFormat::kMbdb);
        PlistDict manifest;
        // The raw bytes go straight into BackupKeyBag, bypassing BackupEncryption, so malformed
        // bags can be tried.
        manifest.Bool("IsEncrypted", true)
            .Node("BackupKeyBag", plist_new_data(c.bag.data(), c.bag.size()));
        builder.WriteManifestPlist(manifest);
        builder.Finish();
        DevicePtr device(Listed(builder.Path()));
        EXPECT_EQ(c.expected, UnlockBackupDevice(device.get(), "test123"));
    }
    TempDir root;
    BackupBuilder builder(root.Path(), "b", ManifestFormat::kMbdb);
    PlistDict manifest;
    manifest.Bool("IsEncrypted", true);
    builder.WriteManifestPlist(manifest);
    builder.Finish();
    DevicePtr device(Listed(builder.Path()));
    // A Manifest.plist that claims encryption but has no keybag counts as damaged. A null device
    // answers -2, and none of these cases leaves a private folder.
    EXPECT_EQ(kDamaged, UnlockBackupDevice(device.get(), "test123")) << "no keybag";
    EXPECT_EQ(kUnknownLayout, UnlockBackupDevice(nullptr, "test123"));
    EXPECT_TRUE(PrivateFolders().empty());
}

TEST_F(EncryptedBackupTest, ManifestDbReadsWithOrWithoutPaddingAndBrokenOnesAreDamaged) {
    // Manifest.db must decrypt whether or not its last block carries a PKCS#7 tail.
    for (bool pkcs7 : {false, true}) {
        SCOPED_TRACE(pkcs7 ? "PKCS#7 tail" : "no tail");
        TempDir root;
        SmallBackup backup(root.Path(), ManifestFormat::kDb, KeybagOptions(), pkcs7);
        backup.builder.AddFile(kDomain, kPicture, "jpeg bytes");
        backup.builder.Finish();
        DevicePtr device(Listed(backup.builder.Path()));
        ASSERT_EQ(1, UnlockBackupDevice(device.get(), "test123"));
        ASSERT_EQ(1, AnalyzeBackup(device.get()));
        EXPECT_EQ("jpeg bytes",
                  PlainTextOf(device.get(), FindFileByPath(device.get(), kPicture).path));
    }
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {{"not whole blocks", std::string(4099, 'x')},
                  {"blocks that do not decrypt to SQLite", std::string(4096, 'x')}};
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        TempDir root;
        SmallBackup backup(root.Path(), ManifestFormat::kDb);
        backup.builder.Finish();
        WriteFile(backup.builder.Path() + "Manifest.db", c.bytes);
        DevicePtr device(Listed(backup.builder.Path()));
        // The wrong password is still told as 0 here, so the password is judged by the keybag
        // before Manifest.db is examined.
        EXPECT_EQ(0, UnlockBackupDevice(device.get(), "wrong"));
        EXPECT_EQ(kDamaged, UnlockBackupDevice(device.get(), "test123"));
        EXPECT_TRUE(PrivateFolders().empty());
    }
    TempDir root;
    SmallBackup backup(root.Path(), ManifestFormat::kDb);
    backup.builder.Finish();
    PlistDict manifest;  // a keybag but no ManifestKey for an encrypted Manifest.db
    backup.encryption.AddTo(manifest, false);
    backup.builder.WriteManifestPlist(manifest);
    DevicePtr device(Listed(backup.builder.Path()));
    // An encrypted Manifest.db with no key for it is an unknown layout, not damage.
    EXPECT_EQ(kUnknownLayout, UnlockBackupDevice(device.get(), "test123"));
}

TEST_F(EncryptedBackupTest, EncryptionIsSeenWithoutTheFlagAndAPlainManifestDbIsReadAsItIs) {
    TempDir root;
    SmallBackup flagless(root.Path(), ManifestFormat::kDb);
    flagless.builder.AddFile(kDomain, kPicture, "jpeg bytes");
    flagless.builder.Finish();
    PlistDict manifest;
    flagless.encryption.AddTo(manifest);
    // The flag is removed, yet the record is still marked encrypted because Manifest.db is not
    // readable as SQLite and a keybag is present.
    plist_dict_remove_item(manifest.Get(), "IsEncrypted");
    flagless.builder.WriteManifestPlist(manifest);
    DevicePtr device(Listed(flagless.builder.Path()));
    EXPECT_EQ(1, device->isEncrypted) << "Manifest.db is no SQLite file and a keybag is there";

    // iOS 10.0 and 10.1: the files are encrypted, Manifest.db is not, and there is no key for it.
    TempDir oldRoot;
    BackupEncryption encryption;
    BackupBuilder builder(oldRoot.Path(), "b", ManifestFormat::kDb);
    PlistDict oldManifest;
    encryption.AddTo(oldManifest, false);
    builder.WriteManifestPlist(oldManifest);
    // The manifest database stays plain, and the picture added after this call is the one the test
    // reads back decrypted.
    builder.Encrypt(&encryption, false);
    builder.AddFile(kDomain, kPicture, "jpeg bytes");
    builder.Finish();
    DevicePtr old(Listed(builder.Path()));
    ASSERT_EQ(1, old->isEncrypted);
    ASSERT_EQ(1, UnlockBackupDevice(old.get(), "test123"));
    ASSERT_EQ(1, AnalyzeBackup(old.get()));
    EXPECT_EQ("jpeg bytes", PlainTextOf(old.get(), FindFileByPath(old.get(), kPicture).path));
}

TEST_F(EncryptedBackupTest, FilesThatCannotBeDecryptedOrDisagreeWithTheirSize) {
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        TempDir root;
        KeybagOptions options;
        // Class 12 is made device-only, so a file wrapped with it cannot be unwrapped with the
        // password.
        options.deviceOnlyClasses = {12};
        SmallBackup backup(root.Path(), format, options);
        BackupBuilder& b = backup.builder;
        const std::string text = "0123456789abcdefghij";  // 20 bytes
        // Judging by the expectations, the last number is the size the manifest records. The 20
        // bytes cut at 17 read back as 17 bytes; recorded as 25 they read back as all 20, never
        // padded; 32 of 32 reads whole.
        b.AddEncryptedFile(kDomain, "Media/longer.txt", text, 3, 17);
        b.AddEncryptedFile(kDomain, "Media/shorter.txt", text, 4, 25);
        b.AddEncryptedFile(kDomain, "Media/exact.txt", std::string(32, 'x'), 1, 32);
        b.AddEncryptedFile(kDomain, "Media/device only.txt", text, 12);
        // The stored file is deleted after being added, so the manifest names a file the backup no
        // longer has.
        const std::string gone = b.AddEncryptedFile(kDomain, "Media/gone.txt", text, 3);
        std::filesystem::remove(b.FilePathOfKey(gone));
        SmsDbRows sms;
        SmsMessageRow message;
        message.handle = "+15550001";
        message.text = "hello";
        sms.messages.push_back(message);
        WriteSmsDb(root.Path() + "sms.db", sms);
        b.AddFileFrom("HomeDomain", kSmsDbPath, root.Path() + "sms.db");
        b.Finish();
        DevicePtr device(Listed(b.Path()));
        ASSERT_EQ(1, UnlockBackupDevice(device.get(), "test123"));
        ASSERT_EQ(1, AnalyzeBackup(device.get()));
        // Yields an empty path when the manifest has no such file, as the check on the deleted
        // file relies on.
        const auto path = [&](const char* relative) {
            return FindFileByPath(device.get(), relative).path;
        };
        EXPECT_EQ(text.substr(0, 17), PlainTextOf(device.get(), path("Media/longer.txt")));
        EXPECT_EQ(text, PlainTextOf(device.get(), path("Media/shorter.txt")))
            << "a file is never made longer than its plaintext";
        EXPECT_EQ(std::string(32, 'x'), PlainTextOf(device.get(), path("Media/exact.txt")));
        const BackedUpFile deviceOnly = FindFileByPath(device.get(), "Media/device only.txt");
        // A file of the device-only class reports size 0 and cannot be prepared, so nothing is
        // written for it.
        EXPECT_EQ(0u, deviceOnly.size);
        EXPECT_EQ(0, PrepareBackupFile(device.get(), deviceOnly.path.c_str()));
        EXPECT_FALSE(std::filesystem::exists(deviceOnly.path));
        EXPECT_EQ("", path("Media/gone.txt")) << "a file the backup lacks is not listed";
        PlistPtr messages(GetContentList(device.get(), kContentMessages));
        EXPECT_EQ(1u, ArraySize(messages)) << "the databases of a kind decrypt when it loads";
        // Only what the library handed out can be prepared: nothing of the backup folder itself.
        EXPECT_EQ(0, PrepareBackupFile(device.get(), (b.Path() + "Manifest.plist").c_str()));
        EXPECT_EQ(0, PrepareBackupFile(device.get(), (path("Media/exact.txt") + "/../x").c_str()));
    }
}

TEST_F(EncryptedBackupTest, APreparedFileGoesWhenItsLastUserReleasesItDatabasesStay) {
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        TempDir root;
        SmallBackup backup(root.Path(), format);
        backup.builder.AddFile(kDomain, kPicture, "jpeg bytes");
        SmsDbRows sms;
        WriteSmsDb(root.Path() + "sms.db", sms);
        backup.builder.AddFileFrom("HomeDomain", kSmsDbPath, root.Path() + "sms.db");
        backup.builder.Finish();
        DevicePtr device(Listed(backup.builder.Path()));
        ASSERT_EQ(1, UnlockBackupDevice(device.get(), "test123"));
        ASSERT_EQ(1, AnalyzeBackup(device.get()));
        const std::string picture = FindFileByPath(device.get(), kPicture).path;
        // Prepares count up per path, and the file goes only when the count returns to zero. The
        // thumbnail and recovery cases stand for two users of one file.
        ASSERT_EQ(1, PrepareBackupFile(device.get(), picture.c_str()));  // the thumbnail
        ASSERT_EQ(1, PrepareBackupFile(device.get(), picture.c_str()));  // Recover, meanwhile
        ReleaseBackupFile(device.get(), picture.c_str());
        EXPECT_EQ("jpeg bytes", ReadFile(picture)) << "still in use";
        ReleaseBackupFile(device.get(), picture.c_str());
        EXPECT_FALSE(std::filesystem::exists(picture));
        // Further releases, and releases with a null path or device, change nothing.
        ReleaseBackupFile(device.get(), picture.c_str());  // one release too many changes nothing
        ReleaseBackupFile(device.get(), nullptr);
        ReleaseBackupFile(nullptr, picture.c_str());

        // The databases a kind read stay until the backup is closed, even when also prepared.
        PlistPtr messages(GetContentList(device.get(), kContentMessages));
        const std::string database = FindFileByPath(device.get(), kSmsDbPath).path;
        ASSERT_TRUE(std::filesystem::exists(database));
        ASSERT_EQ(1, PrepareBackupFile(device.get(), database.c_str()));
        ReleaseBackupFile(device.get(), database.c_str());
        EXPECT_TRUE(std::filesystem::exists(database));
        CloseBackupFiles(device.get());
        EXPECT_FALSE(std::filesystem::exists(database));
    }
}

// Rows that live only in sms.db's -wal sidecar: the sidecar is decrypted too, and the private
// copies SQLite reads them through stay in the backup's private folder, not the temporary one.
TEST_F(EncryptedBackupTest, DatabaseRowsInTheWalSidecarAreReadWithoutPlaintextElsewhere) {
    TempDir root;
    TempDir tmp;
    // TMPDIR points at an empty folder so the test can check that no plaintext lands in the usual
    // temporary location.
    ScopedEnv tmpdir("TMPDIR", tmp.Path().c_str());
    const std::string db = root.Path() + "sms.db";
    SmsMessageRow first;
    first.handle = "+15550001";
    first.text = "checkpointed";
    first.date = 1;
    WriteSmsDb(db, SmsDbRows{SmsLayout::kCurrent, {first}, {}});
    sqlite3* handle = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(db.c_str(), &handle));
    // WAL mode with automatic checkpoints off keeps the inserted row only in the -wal file while
    // this connection stays open.
    sqlite3_exec(handle,
                 "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                 "insert into message (guid, text, handle_id, date, is_from_me, service, country) "
                 "values ('wal-1', 'only in the log', 1, 2, 0, 'SMS', 'us');",
                 nullptr, nullptr, nullptr);
    SmallBackup backup(root.Path(), ManifestFormat::kDb);
    // Copied while the connection still holds the row in the log.
    backup.builder.AddFileFrom("HomeDomain", kSmsDbPath, db);
    backup.builder.AddFileFrom("HomeDomain", std::string(kSmsDbPath) + "-wal", db + "-wal");
    backup.builder.Finish();
    sqlite3_close(handle);
    DevicePtr device(Listed(backup.builder.Path()));
    ASSERT_EQ(1, UnlockBackupDevice(device.get(), "test123"));
    ASSERT_EQ(1, AnalyzeBackup(device.get()));
    PlistPtr messages(GetContentList(device.get(), kContentMessages));
    ASSERT_EQ(1u, ArraySize(messages));
    plist_t list = plist_dict_get_item(Item(messages, 0), "message");
    ASSERT_NE(nullptr, list);
    std::set<std::string> texts;
    for (uint32_t i = 0; i < plist_array_get_size(list); ++i) {
        texts.insert(DictString(plist_array_get_item(list, i), "text"));
    }
    // Both rows must be read, so the decrypted -wal copy must sit beside the decrypted database in
    // the private folder.
    EXPECT_EQ((std::set<std::string>{"checkpointed", "only in the log"}), texts);
    EXPECT_TRUE(SnapshotFolder(tmp.Path()).empty()) << "plaintext outside the private folder";
    CloseBackupFiles(device.get());
    EXPECT_TRUE(PrivateFolders().empty());
}

TEST_F(EncryptedBackupTest, ALockedBackupHandsOutNoFileAndAPlainOneItsOwn) {
    TempDir root;
    SmallBackup backup(root.Path(), ManifestFormat::kMbdb);
    const std::string key = backup.builder.AddFile(kDomain, kPicture, "jpeg bytes");
    backup.builder.Finish();
    DevicePtr device(Listed(backup.builder.Path()));
    // The backup is never unlocked. Analysis still succeeds, but none of its encrypted files can
    // be prepared.
    ASSERT_EQ(1, AnalyzeBackup(device.get()));
    const std::string cipher = backup.builder.FilePathOfKey(key);
    EXPECT_EQ(0, PrepareBackupFile(device.get(), cipher.c_str()));
    CloseBackupFiles(device.get());
    // Close and prepare accept a null device without effect.
    CloseBackupFiles(nullptr);
    EXPECT_EQ(0, PrepareBackupFile(nullptr, cipher.c_str()));

    BackupBuilder plain(root.Path(), "plain", ManifestFormat::kMbdb);
    const std::string plainKey = plain.AddFile(kDomain, kPicture, "jpeg bytes");
    plain.Finish();
    DevicePtr plainDevice(Listed(plain.Path()));
    // For a plain backup, prepare accepts the backup's own stored file, which already exists, and
    // refuses a path that names nothing.
    EXPECT_EQ(1, PrepareBackupFile(plainDevice.get(), plain.FilePathOfKey(plainKey).c_str()));
    EXPECT_EQ(0, PrepareBackupFile(plainDevice.get(), (plain.Path() + "nothing").c_str()));
}

// Runs body in a child process that ends with ending, and returns the private folders it left.
std::set<std::string> FoldersLeftBy(void (*ending)(int), const std::string& folder,
                                    const std::function<std::set<std::string>()>& list) {
    // The child never returns from this branch: ending ends the process with 0 when unlock,
    // analysis and prepare all succeed, and 3 otherwise. std::exit runs exit-time cleanup; _exit
    // skips it like a crash. The parent lists the private folders that are left.
    const pid_t child = fork();
    if (child == 0) {
        BackupDevice* device = NewBackupDevice(folder.c_str());
        StoreBackupDeviceInfo(device);
        const bool ok = UnlockBackupDevice(device, "test123") == 1 && AnalyzeBackup(device) == 1 &&
                        PrepareBackupFile(device, FindFileByPath(device, kPicture).path.c_str());
        ending(ok ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return list();
}

TEST_F(EncryptedBackupTest, PlaintextIsGoneAfterExitAndACrashedRunsFolderAtTheNextStart) {
    TempDir root;
    SmallBackup backup(root.Path(), ManifestFormat::kDb);
    backup.builder.AddFile(kDomain, kPicture, "jpeg bytes");
    backup.builder.Finish();
    const auto list = [this] { return PrivateFolders(); };
    // Creating and freeing the table without unlocking anything must not create the private base.
    FreeiDeviceBackupService(CreateDataRecoveryService());
    EXPECT_FALSE(std::filesystem::exists(PrivateBase()))
        << "a start that unlocks nothing makes none";
    EXPECT_TRUE(FoldersLeftBy(&std::exit, backup.builder.Path(), list).empty());
    const std::set<std::string> left = FoldersLeftBy(&_exit, backup.builder.Path(), list);
    // The folder a crashed run leaves is readable only by its owner, and so is the base above it.
    ASSERT_EQ(1u, left.size()) << "a crash leaves its folder behind";
    struct stat st;
    ASSERT_EQ(0, stat(left.begin()->c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, stat(PrivateBase().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    // Creating the table again removes folders left by earlier runs.
    void** table = CreateDataRecoveryService();  // the next start
    EXPECT_TRUE(PrivateFolders().empty());
    FreeiDeviceBackupService(table);
}

TEST_F(EncryptedBackupTest, PrivateFoldersGoToTheCacheFolderWithoutARuntimeFolder) {
    TempDir cache;
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.Path().c_str());
    // Without a runtime folder the base moves to the cache home. The expected value has no
    // trailing slash, unlike PrivateBase.
    EXPECT_EQ(cache.Path() + "libark-plain", PrivateFolderBase());
}

}  // namespace
