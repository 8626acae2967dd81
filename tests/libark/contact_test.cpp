/*
 * Tests of the Contact reader, which turns the address-book databases of a backup into a plist
 * array of persons and answers name lookups by phone number or address. Each test writes
 * address-book rows with the fixture and packs them into a synthetic backup with BackupBuilder,
 * usually in every manifest format. AnalyzedBackup opens the backup; Content(kContentContacts)
 * gives the array and FindNameByPhone the lookup. Pairs flattens a person's "properties" and Kinds
 * its "values", so whole results compare as vectors. Other tests drop tables or damage files to
 * check partial reads, and the real-data tests run only when their source files exist.
 */
#include "contact.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "analyzed_backup.h"
#include "backup_builder.h"
#include "contacts_fixture.h"
#include "sqlite_file.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

// Both domains use this relative path, so only the domain tells two books apart.
const char* const kAddressBookPath = "Library/AddressBook/AddressBook.sqlitedb";
// Devices keep a second address book for some accounts; it has the same relative path.
const char* const kDomains[] = {"HomeDomain", "AppDomainGroup-group.com.example.contacts"};
// A backup holding one address book per entry of books, in manifest order.
std::string BackupWith(const TempDir& root, ManifestFormat format,
                       const std::vector<AddressBookRows>& books) {
    // The counter gives each backup a new folder name, so a test can build several backups under
    // one TempDir inside its loop.
    static int serial = 0;
    const std::string name = "b" + std::to_string(++serial);
    BackupBuilder backup(root.Path(), name, format);
    // Book i goes under kDomains[i], so a backup holds at most as many books as that array has
    // entries, and the first book is always in HomeDomain.
    for (size_t i = 0; i < books.size(); ++i) {
        const std::string file = root.Path() + name + "-book" + std::to_string(i);
        WriteAddressBook(file, books[i]);
        backup.AddFileFrom(kDomains[i], kAddressBookPath, file);
    }
    // Finish runs once every file has been added, and its Path is the folder AnalyzedBackup opens.
    backup.Finish();
    return backup.Path();
}

// A backup whose only address book is a copy of file.
std::string BackupOfFile(const TempDir& root, const std::string& name, ManifestFormat format,
                         const std::string& file) {
    BackupBuilder builder(root.Path(), name, format);
    builder.AddFileFrom(kDomains[0], kAddressBookPath, file);
    builder.Finish();
    return builder.Path();
}

// The cast goes through VoBase and then down to Contact.
Contact* ContactOf(const AnalyzedBackup& backup) {
    return static_cast<Contact*>(static_cast<VoBase*>(backup.Device()->contacts));
}

// A null name prints as "<null>", so a failed lookup compares as text.
std::string NameFor(const AnalyzedBackup& backup, const char* phone) {
    const char* name = ContactOf(backup)->FindNameByPhone(backup.Device(), phone);
    return name != nullptr ? name : "<null>";
}

AbPersonRow Person(int64_t rowid, OptText first, OptText last = std::nullopt) {
    return PersonRow(rowid, std::move(first), std::move(last));
}

// property defaults to kAbPhone, so rows are phone numbers unless a case says otherwise.
AbMultiValueRow Value(int64_t uid, int64_t recordId, OptText label, OptText value,
                      int64_t property = kAbPhone) {
    return AbMultiValueRow{uid, recordId, property, std::move(label), std::move(value)};
}

// The (label, value) pairs of "properties" as the application lists them: an array value
// stands for one pair per element.
std::vector<std::pair<std::string, std::string>> Pairs(plist_t person) {
    // Keys follow DictKeys order and each array is expanded in element order before the next key;
    // a missing or non-dictionary "properties" gives no pairs.
    std::vector<std::pair<std::string, std::string>> pairs;
    plist_t properties = plist_dict_get_item(person, "properties");
    if (properties == nullptr || plist_get_node_type(properties) != PLIST_DICT) return pairs;
    for (const std::string& label : DictKeys(properties)) {
        plist_t node = plist_dict_get_item(properties, label.c_str());
        const bool repeated = plist_get_node_type(node) == PLIST_ARRAY;
        const uint32_t count = repeated ? plist_array_get_size(node) : 1;
        for (uint32_t i = 0; i < count; ++i) {
            plist_t item = repeated ? plist_array_get_item(node, i) : node;
            char* value = nullptr;
            // Any item that is not a string leaves value null and shows as "<not a string>"; free
            // of that null pointer does nothing.
            if (plist_get_node_type(item) == PLIST_STRING) plist_get_string_val(item, &value);
            pairs.emplace_back(label, value != nullptr ? value : "<not a string>");
            free(value);
        }
    }
    return pairs;
}

// Open, run and close with no result checked; tests use it to drop tables or fold a log, so any
// failure shows only in what the reader returns.
void ExecOn(const std::string& path, const char* sql) {
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

// Rows are inserted as 7, 2, 30 but listed by record id. 700000000 seconds after 2001 is 8101 days
// and 73600 seconds, which in UTC is 2023-03-08 20:26:40. A creation date of zero gives the 2001
// epoch, while an unset one gives an empty text.
TEST(ContactTest, PersonsInRecordIdOrderWithEveryField) {
    ScopedTimeZone utc("UTC");
    TempDir root;
    AddressBookRows book;
    AbPersonRow full = Person(7, "Ann", "Lee");
    full.organization = "Acme";
    full.department = "Sales";
    full.note = "met at the fair";
    full.birthday = "1990-04-01 12:00:00 +0000";
    full.jobTitle = "Buyer";
    full.nickname = "Annie";
    full.creationDate = 700000000;
    // Without any name or other field, name and organization still come back as empty strings.
    AbPersonRow epoch = Person(2, std::nullopt);
    epoch.creationDate = 0;
    book.persons = {full, epoch, Person(30, "Zed")};
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        AnalyzedBackup backup(BackupWith(root, format, {book}));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_EQ(3u, ArraySize(list));
        EXPECT_EQ(2, DictUInt(Item(list, 0), "id"));
        EXPECT_EQ(7, DictUInt(Item(list, 1), "id"));
        EXPECT_EQ(30, DictUInt(Item(list, 2), "id"));

        plist_t ann = Item(list, 1);
        // All eleven keys are present in this fixed order, even where a value is empty.
        EXPECT_EQ((std::vector<std::string>{"id", "name", "organization", "department", "note",
                                            "birthday", "jobTitle", "nickName", "creationDate",
                                            "properties", "values"}),
                  DictKeys(ann));
        EXPECT_EQ("Ann Lee", DictString(ann, "name"));
        EXPECT_EQ("Acme", DictString(ann, "organization"));
        EXPECT_EQ("Sales", DictString(ann, "department"));
        EXPECT_EQ("met at the fair", DictString(ann, "note"));
        EXPECT_EQ("1990-04-01 12:00:00 +0000", DictString(ann, "birthday"));
        EXPECT_EQ("Buyer", DictString(ann, "jobTitle"));
        EXPECT_EQ("Annie", DictString(ann, "nickName"));
        EXPECT_EQ("2023-03-08 20:26:40", DictString(ann, "creationDate"));
        EXPECT_EQ(PLIST_DICT, plist_get_node_type(plist_dict_get_item(ann, "properties")));
        // "properties" stays a dictionary with no values in it, so Pairs gives nothing.
        EXPECT_TRUE(Pairs(ann).empty());

        plist_t empty = Item(list, 0);
        EXPECT_EQ("", DictString(empty, "name"));
        EXPECT_EQ("", DictString(empty, "organization"));
        EXPECT_EQ("2001-01-01 00:00:00", DictString(empty, "creationDate"));
        EXPECT_EQ("", DictString(Item(list, 2), "creationDate"));
    }
}

// Each part is trimmed and inner runs of blanks become one, so parts of only blanks add nothing
// and a person with no names gets ""; the non-ASCII name passes through unchanged.
TEST(ContactTest, NameJoinsTheThreePartsWithSingleBlanks) {
    struct Case {
        OptText first, middle, last;
        const char* name;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, ""},
        {"Ann", std::nullopt, "Lee", "Ann Lee"},
        {"  Mary ", "Ann", " Lee  Jr ", "Mary Ann Lee Jr"},
        {std::nullopt, std::nullopt, "Solo", "Solo"},
        {"", " ", "", ""},
        {"Jos\xC3\xA9", std::nullopt, std::nullopt, "Jos\xC3\xA9"},
    };
    AddressBookRows book;
    for (const Case& c : cases) {
        // Record ids follow insertion order, so list index i is case i.
        AbPersonRow row = Person(static_cast<int64_t>(book.persons.size() + 1), c.first, c.last);
        row.middle = c.middle;
        book.persons.push_back(row);
    }
    TempDir root;
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
    PlistPtr list = backup.Content(kContentContacts);
    ASSERT_EQ(std::size(cases), ArraySize(list));
    for (uint32_t i = 0; i < ArraySize(list); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].name, DictString(Item(list, i), "name"));
    }
}

// StandardLabel marks a name the reader unwraps: text around a marked name is dropped ("x" and "y"
// around Main give "Main"), while a half marker stays as written. Values of digits and dashes lose
// the dashes ("1-2-3" gives "123"), any other character keeps the value whole ("a-b", "12 34"),
// and dashes alone become "".
TEST(ContactTest, LabelsAndValuesAreCleanedAsStored) {
    struct Case {
        OptText label;
        OptText value;
        const char* shownLabel;
        const char* shownValue;
    } cases[] = {
        {StandardLabel("Home"), "1-2-3", "Home", "123"},
        {"Gym", "+1 (40) 55", "Gym", "+1 (40) 55"},
        {StandardLabel(""), "a-b", "", "a-b"},
        {std::nullopt, std::nullopt, "", ""},
        {"", "---", "", ""},
        {">!$_Work_$!<", "4-5", "", "45"},
        {"x" + StandardLabel("Main") + "y", "ann@example.com", "Main", "ann@example.com"},
        {"_$!<Half", "12 34", "_$!<Half", "12 34"},
    };
    AddressBookRows book;
    book.persons = {Person(1, "Ann")};
    for (const Case& c : cases) {
        book.multiValues.push_back(
            Value(static_cast<int64_t>(book.multiValues.size() + 1), 1, c.label, c.value));
    }
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        AnalyzedBackup backup(BackupWith(root, format, {book}));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_EQ(1u, ArraySize(list));
        const auto pairs = Pairs(Item(list, 0));
        // The cases with an empty label share one array, in row order.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"Home", "123"}, {"Gym", "+1 (40) 55"},       {"", "a-b"},          {"", ""}, {"", ""},
            {"", "45"},      {"Main", "ann@example.com"}, {"_$!<Half", "12 34"}};
        EXPECT_EQ(expected, pairs);
    }
}

// Labels keep the order they were first seen in, Mobile before Home; Ann's three Mobile rows form
// one array in row order, while Bob's single Mobile stays a plain string.
TEST(ContactTest, RepeatedLabelsBecomeAnArrayAndNoPairIsLost) {
    AddressBookRows book;
    book.persons = {Person(1, "Ann"), Person(2, "Bob")};
    book.multiValues = {
        Value(1, 1, StandardLabel("Mobile"), "111"), Value(2, 1, StandardLabel("Home"), "222"),
        Value(3, 1, StandardLabel("Mobile"), "333"), Value(4, 2, StandardLabel("Mobile"), "444"),
        Value(5, 1, StandardLabel("Mobile"), "555"),
    };
    TempDir root;
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kMbdb, {book}));
    PlistPtr list = backup.Content(kContentContacts);
    ASSERT_EQ(2u, ArraySize(list));
    plist_t properties = plist_dict_get_item(Item(list, 0), "properties");
    EXPECT_EQ((std::vector<std::string>{"Mobile", "Home"}), DictKeys(properties));
    plist_t mobiles = plist_dict_get_item(properties, "Mobile");
    ASSERT_EQ(PLIST_ARRAY, plist_get_node_type(mobiles));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"Mobile", "111"}, {"Mobile", "333"}, {"Mobile", "555"}, {"Home", "222"}}),
              Pairs(Item(list, 0)));
    EXPECT_EQ("444", DictString(plist_dict_get_item(Item(list, 1), "properties"), "Mobile"));
}

// An address row gives its own empty value first, then each entry as "key:value" in entry order;
// an address without a label gives one ("", "") pair with its parts left out, and parent 99 owns
// no value, so "orphan" appears nowhere.
TEST(ContactTest, MultiPartValuesFollowTheSimpleOnes) {
    AddressBookRows book;
    book.persons = {Person(1, "Ann"), Person(2, "Bob")};
    book.multiValues = {
        Value(10, 1, StandardLabel("Home"), std::nullopt, kAbAddress),
        Value(11, 1, StandardLabel("Mobile"), "5-5-5"),
        Value(12, 2, std::nullopt, std::nullopt, kAbAddress),  // no label: parts not joined
    };
    book.entries = {{10, "Street", "1 Main St"},
                    {10, "City", "Springfield"},
                    {12, "City", "Nowhere"},
                    {99, "City", "orphan"}};
    TempDir root;
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
    PlistPtr list = backup.Content(kContentContacts);
    ASSERT_EQ(2u, ArraySize(list));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Home", ""},
                                                                {"Home", "Street:1 Main St"},
                                                                {"Home", "City:Springfield"},
                                                                {"Mobile", "555"}}),
              Pairs(Item(list, 0)));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"", ""}}), Pairs(Item(list, 1)));
}

// Only the first book's persons are listed. The book is read once, on the first call: overwriting
// its hashed file before the second call changes nothing, yet that call builds fresh plist nodes,
// so the person pointers differ. Restoring the file and comparing snapshots shows the reader left
// the folder as it found it.
TEST(ContactTest, ListShowsTheFirstAddressBookLoadedOnceAndRebuiltOnEveryCall) {
    AddressBookRows first, second;
    first.persons = {Person(1, "Ann")};
    second.persons = {Person(1, "Other"), Person(2, "Bob")};
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        const std::string folder = BackupWith(root, format, {first, second});
        const auto before = SnapshotFolder(folder);
        AnalyzedBackup backup(folder);
        PlistPtr once = backup.Content(kContentContacts);
        // The books are not read again, even when the file changes.
        const std::string key = Sha1FileKey(kDomains[0], kAddressBookPath);
        // The db manifest stores files in a subfolder named by the key's first two characters; the
        // mbdb one stores them flat.
        const std::string hashed =
            format == ManifestFormat::kDb ? folder + key.substr(0, 2) + "/" + key : folder + key;
        const std::string original = ReadFile(hashed);
        WriteAddressBook(hashed, second);
        PlistPtr twice = backup.Content(kContentContacts);
        WriteFile(hashed, original);
        EXPECT_EQ(before, SnapshotFolder(folder));
        ASSERT_EQ(1u, ArraySize(once));
        EXPECT_EQ("Ann", DictString(Item(once, 0), "name"));
        ASSERT_EQ(1u, ArraySize(twice));
        EXPECT_NE(Item(once, 0), Item(twice, 0));
        EXPECT_EQ("Ann", DictString(Item(twice, 0), "name"));
    }
}

// With no book the content is still an empty array, not null, and every lookup gives null.
TEST(ContactTest, NoAddressBookGivesAnEmptyArray) {
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        AnalyzedBackup backup(BackupWith(root, format, {}));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(PLIST_ARRAY, plist_get_node_type(list.get()));
        EXPECT_EQ(0u, ArraySize(list));
        EXPECT_EQ("<null>", NameFor(backup, "123"));
    }
}

// Lookups search both books, the first book first; within a book the person with the lowest record
// id owning a match wins, whatever the row order. A value split on ";" matches each piece with
// blanks removed, and a value owned by no person is skipped.
TEST(ContactTest, FindNameByPhoneKeepsFirstMatchOrder) {
    AddressBookRows first, second;
    // Record 9 is inserted before record 4 but 4 comes first in record-id order.
    first.persons = {Person(9, "Nine"), Person(4, "Four"), Person(5, "Five"), Person(6, "Six")};
    first.multiValues = {
        Value(1, 9, StandardLabel("Mobile"), "555-0100"),
        Value(2, 4, StandardLabel("Work"), "555 0100"),
        Value(3, 5, StandardLabel("Home"), "777;888 9;;+8123"),
        Value(4, 5, StandardLabel("Mobile"), "2-2-2"),
        Value(5, 4, StandardLabel("Home"), "222"),  // Four's later property still wins over Five
        Value(6, 6, "email", "ann42@example.com", kAbEmail),
        Value(7, 77, StandardLabel("Mobile"), "999"),  // nobody owns record 77
        Value(8, 6, "pager", "1 2 3"),
        Value(9, 6, "fax", "*31#,1"),
    };
    second.persons = {Person(1, "Second One"), Person(2, "Second Two")};
    second.multiValues = {
        Value(1, 1, StandardLabel("Mobile"), "5550100"),
        Value(2, 2, StandardLabel("Mobile"), "4444"),
        Value(3, 2, StandardLabel("Mobile"), "999"),
    };
    struct Case {
        const char* phone;
        const char* name;
    } cases[] = {
        {"5550100", "Four"},                             // two people share it: lowest record id
        {"777", "Five"},                                 // first piece of a ";" list
        {"8889", "Five"},                                // a later piece, blanks removed
        {"+8123", "Five"},      {"123", "Six"},          // "1 2 3"; the "+8123" piece is not 123
        {"222", "Four"},        {"42", "<null>"},        // addresses compare whole, not by digits
        {"*31#,1", "Six"},      {"4444", "Second Two"},  // only in the second book
        {"999", "Second Two"},   // the first book's owner of 999 is no person
        {"555-0100", "Four"},    // the number is compared on its digits too
        {"0100", "<null>"},      // no partial match
        {"", "<null>"},         {nullptr, "<null>"},
    };
    TempDir root;
    for (ManifestFormat format : kManifestFormats) {
        SCOPED_TRACE(ManifestFormatName(format));
        AnalyzedBackup backup(BackupWith(root, format, {first, second}));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.phone != nullptr ? c.phone : "null");
            EXPECT_EQ(c.name, NameFor(backup, c.phone));
        }
        // Two numbers of the same person return the very same pointer, so names point into data
        // the reader keeps.
        const char* name = ContactOf(backup)->FindNameByPhone(backup.Device(), "777");
        EXPECT_EQ(name, ContactOf(backup)->FindNameByPhone(backup.Device(), "8889"));
        // Lookups leave the list alone: it still shows the first book's four persons.
        ASSERT_EQ(4u, ArraySize(backup.Content(kContentContacts)));
    }
}

// The stores write one number in several ways; a country code on one side, or the trunk zero of a
// national form, still names the person, while short codes and addresses compare exactly.
TEST(ContactTest, FindNameByPhoneMatchesNumbersWrittenDifferently) {
    AddressBookRows book;
    book.persons = {Person(1, "Us"), Person(2, "Uk"), Person(3, "Mail"), Person(4, "Short"),
                    Person(5, std::nullopt)};
    // Person 5 has no names, so a lookup falls back to this organization.
    book.persons[4].organization = "Acme Ltd";
    book.multiValues = {
        Value(1, 1, StandardLabel("Mobile"), "+1 (555) 010-2000"),
        Value(2, 2, StandardLabel("Work"), "020 7946 0000"),
        Value(3, 3, "email", "bo@example.com", kAbEmail),
        Value(4, 4, StandardLabel("Other"), "22333"),
        Value(5, 5, StandardLabel("Work"), "+49 30 1234567"),
    };
    // A number with country code 1 matches the same digits without it, and +44 with the national
    // digits matches the trunk-zero form; a different code, a changed digit or a tail of the
    // digits does not match, and five-digit codes and e-mail addresses need the exact text.
    const struct {
        const char* phone;
        const char* name;
    } cases[] = {
        {"5550102000", "Us"},
        {"+15550102000", "Us"},
        {"1 555 010 2000", "Us"},
        {"+25550102000", "<null>"},  // another country's code for the same digits
        {"5550102001", "<null>"},
        {"0102000", "<null>"},  // the last digits alone are not the number
        {"+442079460000", "Uk"},
        {"02079460000", "Uk"},
        {"bo@example.com", "Mail"},
        {"xbo@example.com", "<null>"},
        {"22333", "Short"},
        {"122333", "<null>"},  // short codes take no country code
        {"030 1234567", "Acme Ltd"},  // no personal name: the organisation
    };
    TempDir root;
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(c.name, NameFor(backup, c.phone));
    }
    // The contact list itself keeps the card's empty name.
    EXPECT_EQ("", DictString(Item(backup.Content(kContentContacts), 4), "name"));
}

// The first lookup comes before any list call, so FindNameByPhone loads the books itself; the
// later list has one person and the name pointer is unchanged, so list and lookup share one load.
TEST(ContactTest, FindNameByPhoneLoadsTheBooksItselfAndSeesTheSameMapsAsTheList) {
    AddressBookRows book;
    book.persons = {Person(1, "Ann")};
    book.multiValues = {Value(1, 1, StandardLabel("Mobile"), "123")};
    TempDir root;
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
    const char* name = ContactOf(backup)->FindNameByPhone(backup.Device(), "123");
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Ann", name);
    PlistPtr list = backup.Content(kContentContacts);
    EXPECT_EQ(1u, ArraySize(list));
    EXPECT_EQ(name, ContactOf(backup)->FindNameByPhone(backup.Device(), "123"));
}

// Each statement runs only if the one before it worked; what was read before a failure stays.
TEST(ContactTest, MissingTablesKeepWhatWasReadBefore) {
    // Dropping ABPerson leaves nothing; dropping the label table stops before the values, so Ann
    // has no pairs and no lookup; dropping either entry table keeps both values but loses the
    // address parts.
    struct Case {
        const char* name;
        const char* dropped;
        size_t persons;
        size_t pairs;
    } cases[] = {
        {"no person table", "DROP TABLE ABPerson;", 0, 0},
        {"no label table", "DROP TABLE ABMultiValueLabel;", 1, 0},
        {"no entry table", "DROP TABLE ABMultiValueEntry;", 1, 2},
        {"no entry key table", "DROP TABLE ABMultiValueEntryKey;", 1, 2},
    };
    AddressBookRows book;
    book.persons = {Person(1, "Ann")};
    book.multiValues = {Value(1, 1, StandardLabel("Mobile"), "123"),
                        Value(2, 1, StandardLabel("Home"), std::nullopt, kAbAddress)};
    book.entries = {{2, "City", "Springfield"}};
    TempDir root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own book file and backup name, so cases share no files.
        const std::string file = root.Path() + "book-" + c.name;
        WriteAddressBook(file, book);
        ExecOn(file, c.dropped);
        AnalyzedBackup backup(
            BackupOfFile(root, std::string("m-") + c.name, ManifestFormat::kDb, file));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_EQ(c.persons, ArraySize(list));
        if (c.persons > 0) {
            EXPECT_EQ(c.pairs, Pairs(Item(list, 0)).size());
        }
        EXPECT_EQ(c.pairs > 0 ? "Ann" : "<null>", NameFor(backup, "123"));
    }
}

// Damaged address books never crash or hang; a broken file yields at most its persons.
TEST(ContactTest, DamagedAddressBooks) {
    // 2000 persons with one number each make a file of many pages, so cutting it in half can leave
    // some rows readable.
    AddressBookRows many;
    for (int64_t i = 1; i <= 2000; ++i) {
        many.persons.push_back(Person(i, "P" + std::to_string(i)));
        many.multiValues.push_back(Value(i, i, StandardLabel("Mobile"), std::to_string(i)));
    }
    TempDir root;
    const std::string valid = root.Path() + "valid.sqlitedb";
    WriteAddressBook(valid, many);
    // The valid file's bytes feed the header-only and truncated cases.
    const std::string bytes = ReadFile(valid);
    const std::string huge(1 << 20, 'y');
    // A null sql means bytes is written raw; otherwise the sql builds a fresh database with
    // untyped columns, so blobs, reals, huge numbers and text arrive where the reader expects
    // names, ids and dates.
    struct Case {
        const char* name;
        std::string bytes;  // raw file when sql is null
        const char* sql;
        size_t minPersons, maxPersons;
    } cases[] = {
        {"empty file", "", nullptr, 0, 0},
        {"garbage", std::string(8192, '\x3C'), nullptr, 0, 0},
        {"header only", bytes.substr(0, 100), nullptr, 0, 0},
        {"truncated", bytes.substr(0, bytes.size() / 2), nullptr, 0, many.persons.size()},
        {"null everywhere", "",
         "CREATE TABLE ABPerson (First, Middle, Last, Organization, Department, Note, Birthday, "
         "JobTitle, Nickname, CreationDate);"
         "INSERT INTO ABPerson VALUES (NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
         "CREATE TABLE ABMultiValue (UID, record_id, label, value);"
         "INSERT INTO ABMultiValue VALUES (NULL,NULL,NULL,NULL);"
         "INSERT INTO ABMultiValue VALUES (NULL,1,NULL,NULL);"
         "CREATE TABLE ABMultiValueLabel (value);"
         "CREATE TABLE ABMultiValueEntry (parent_id, key, value);"
         "CREATE TABLE ABMultiValueEntryKey (value);"
         "INSERT INTO ABMultiValueEntry VALUES (NULL,NULL,NULL);",
         1, 1},
        {"wrong types", "",
         "CREATE TABLE ABPerson (First, Middle, Last, Organization, Department, Note, Birthday, "
         "JobTitle, Nickname, CreationDate);"
         "INSERT INTO ABPerson VALUES (x'00ff', 3.5, 7, x'', 1e300, -1, 2, 3, 4, 'soon');"
         "INSERT INTO ABPerson VALUES ('a', 'b', 'c', 1, 2, 3, 4, 5, 6, 1e300);"
         "INSERT INTO ABPerson VALUES ('d', NULL, NULL, 1, 2, 3, 4, 5, 6, -9e18);"
         "CREATE TABLE ABMultiValue (UID, record_id, label, value);"
         "INSERT INTO ABMultiValue VALUES ('x', '1', 'label', x'ff00');"
         "INSERT INTO ABMultiValue VALUES (2, 2.0, 1, 12345);"
         "CREATE TABLE ABMultiValueLabel (value);"
         "INSERT INTO ABMultiValueLabel VALUES (x'5f24213c3e21245f');",
         3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One path serves every case; each backup is built from it before the next case writes it
        // again.
        std::string file = root.Path() + "damaged.sqlitedb";
        if (c.sql != nullptr) {
            WriteSqlite(file, c.sql);
        } else {
            WriteFile(file, c.bytes);
        }
        AnalyzedBackup backup(
            BackupOfFile(root, std::string("d-") + c.name, ManifestFormat::kMbdb, file));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_NE(nullptr, list);
        EXPECT_GE(ArraySize(list), c.minPersons);
        EXPECT_LE(ArraySize(list), c.maxPersons);
        for (uint32_t i = 0; i < ArraySize(list); ++i)
            EXPECT_EQ(11u, DictKeys(Item(list, i)).size());
        // The lookup runs only to show it returns on damaged input; its result is not checked.
        NameFor(backup, "12345");
    }
    {
        // One-megabyte texts in the names, note, label and a ";" value: nothing is cut, the name
        // joins both parts with one blank, and the piece "42" after the huge one still finds the
        // person.
        SCOPED_TRACE("huge texts");
        AddressBookRows book;
        book.persons = {Person(1, huge, huge)};
        book.persons[0].note = huge;
        book.multiValues = {Value(1, 1, huge, huge + ";42")};
        AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
        PlistPtr list = backup.Content(kContentContacts);
        ASSERT_EQ(1u, ArraySize(list));
        EXPECT_EQ(huge, DictString(Item(list, 0), "note"));
        EXPECT_EQ(huge + " " + huge, DictString(Item(list, 0), "name"));
        EXPECT_EQ(huge + " " + huge, NameFor(backup, "42"));
    }
}

// What each value is, in value order.
std::vector<std::string> Kinds(plist_t person) {
    // Reads the "kind" of each entry of "values"; a person without "values" gives an empty list.
    std::vector<std::string> kinds;
    plist_t values = plist_dict_get_item(person, "values");
    for (uint32_t i = 0; values != nullptr && i < plist_array_get_size(values); ++i) {
        kinds.push_back(DictString(plist_array_get_item(values, i), "kind"));
    }
    return kinds;
}

// Each value says what it is, so an e-mail under a "Home" label is not taken for a number;
// persons of two linked accounts are listed once with the values of both.
TEST(ContactTest, ValueKindsAndLinkedPersons) {
    // Persons 1 and 3 share personLink 4 and are listed once under the lower id 1, person 1's
    // values first; -1 links nothing. Property 13 is "im" and an unknown code "other". Person 3's
    // equal phone adds no value, while the address gives two, its empty value and its street part.
    TempDir root;
    AddressBookRows book;
    AbPersonRow first = Person(1, "Ann", "Lee");
    first.personLink = 4;
    AbPersonRow other = Person(2, "Bob");
    other.personLink = -1;
    AbPersonRow second = Person(3, "Ann", "Lee");
    second.personLink = 4;
    book.persons = {first, other, second};
    book.multiValues = {
        {1, 1, kAbPhone, StandardLabel("Mobile"), "555-0100"},
        {2, 1, kAbEmail, StandardLabel("Home"), "ann@example.com"},
        {3, 1, kAbUrl, StandardLabel("HomePage"), "https://ann.example/"},
        {4, 1, 13, std::string("Chat"), "ann.im"},
        {5, 1, 99, std::string("Odd"), "x"},
        {6, 3, kAbPhone, StandardLabel("Mobile"), "555-0100"},
        {7, 3, kAbEmail, StandardLabel("Work"), "ann@work.example"},
        {8, 3, kAbAddress, StandardLabel("Home"), std::nullopt},
    };
    book.entries = {{8, "Street", "1 Main St"}};
    AnalyzedBackup backup(BackupWith(root, ManifestFormat::kDb, {book}));
    PlistPtr list = backup.Content(kContentContacts);
    ASSERT_EQ(2u, ArraySize(list));
    plist_t ann = Item(list, 0);
    EXPECT_EQ(1, DictUInt(ann, "id"));
    EXPECT_EQ(2, DictUInt(Item(list, 1), "id"));
    EXPECT_EQ((std::vector<std::string>{"phone", "email", "url", "im", "other", "email", "address",
                                        "address"}),
              Kinds(ann));
    const auto pairs = Pairs(ann);
    // Exactly once: person 3's equal number is not added a second time.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(),
                         std::make_pair(std::string("Mobile"), std::string("5550100"))),
              1);
    EXPECT_NE(pairs.end(), std::find(pairs.begin(), pairs.end(),
                                     std::make_pair(std::string("Work"),
                                                    std::string("ann@work.example"))));
    // Both persons still name their number.
    EXPECT_EQ("Ann Lee", NameFor(backup, "5550100"));
}

// Real address books, wrapped in a synthetic backup. Prints what came back.
std::string RealDataPath(const char* relative) {
    // The base folder comes from a build-time macro.
    return std::string(QUILLMARK_REALDATA_DIR) + "/" + relative;
}

// A file that is empty or cannot be read counts as absent.
bool Exists(const std::string& path) { return !ReadFile(path).empty(); }

// A private copy with the -wal folded in, so rows that live only in the log are in the file.
std::string FoldedCopy(const TempDir& dir, const std::string& source) {
    const std::string copy = dir.Path() + "folded.sqlitedb";
    WriteFile(copy, ReadFile(source));
    // The -wal is copied only when the source has one, so the checkpoint has pages to fold in.
    if (Exists(source + "-wal")) WriteFile(copy + "-wal", ReadFile(source + "-wal"));
    // TRUNCATE writes the log's pages into the copy and empties it, and DELETE mode leaves a
    // single file; the source and its log stay untouched.
    ExecOn(copy, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
    return copy;
}

// Prints at most the first three persons, each with id, name, creation date and pairs.
void PrintContacts(const char* label, const PlistPtr& list) {
    std::cout << "[realdata] " << label << ": " << ArraySize(list) << " persons\n";
    for (uint32_t i = 0; i < ArraySize(list) && i < 3; ++i) {
        std::cout << "[realdata]   id " << DictUInt(Item(list, i), "id") << " \""
                  << DictString(Item(list, i), "name") << "\" created "
                  << DictString(Item(list, i), "creationDate");
        // label2 avoids shadowing the label parameter.
        for (const auto& [label2, value] : Pairs(Item(list, i))) {
            std::cout << " | " << label2 << "=" << value;
        }
        std::cout << "\n";
    }
}

PlistPtr ReadRealBook(const TempDir& root, const std::string& file, const char* name,
                      const char* phone, std::string* foundName) {
    // The lookup runs before the list on the same backup, so foundName comes from the lookup's own
    // load.
    AnalyzedBackup backup(BackupOfFile(root, name, ManifestFormat::kDb, file));
    *foundName = NameFor(backup, phone);
    return backup.Content(kContentContacts);
}

TEST(ContactRealDataTest, SmallAddressBookGeneratedFromARealSchema) {
    const std::string source = RealDataPath("ios-backup-parser/contacts.1.AddressBook.sqlitedb");
    // The test skips rather than fails when the source is missing, so the suite runs without the
    // real-data folder.
    if (!Exists(source)) GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    ScopedTimeZone utc("UTC");
    TempDir root;
    std::string name;
    PlistPtr list = ReadRealBook(root, source, "real", "+15550101", &name);
    PrintContacts("ios-backup-parser/contacts.1.AddressBook.sqlitedb", list);
    std::cout << "[realdata]   +15550101 -> " << name << "\n";
    ASSERT_EQ(4u, ArraySize(list));
    plist_t alex = Item(list, 0);
    EXPECT_EQ("Alex Quinn Fixture", DictString(alex, "name"));
    // The same instant as the synthetic Ann test, 700000000 seconds after 2001, in UTC.
    EXPECT_EQ("2023-03-08 20:26:40", DictString(alex, "creationDate"));
    const auto pairs = Pairs(alex);
    // Entry keys come through as stored, here in lower case, joined to their value with a colon.
    EXPECT_NE(pairs.end(), std::find(pairs.begin(), pairs.end(),
                                     std::make_pair(std::string("Home"),
                                                    std::string("street:1 Synthetic Way"))));
    EXPECT_EQ("Alex Quinn Fixture", name);
    EXPECT_EQ("", DictString(Item(list, 2), "name"));
}

TEST(ContactRealDataTest, Ios15AddressBookInWalMode) {
    const std::string source = RealDataPath("ileapp-addressbook-ios15/AddressBook.sqlitedb");
    if (!Exists(source)) GTEST_SKIP() << "real data folder absent: " << QUILLMARK_REALDATA_DIR;
    ScopedTimeZone utc("UTC");
    TempDir root;
    std::string asIsName, foldedName;
    // As a backup holds it: the reader opens it immutable and does not see the -wal file.
    PlistPtr asIs = ReadRealBook(root, source, "as-is", "9198887386", &asIsName);
    PlistPtr folded =
        ReadRealBook(root, FoldedCopy(root, source), "folded", "9198887386", &foldedName);
    PrintContacts("ileapp-addressbook-ios15/AddressBook.sqlitedb (file alone)", asIs);
    PrintContacts("ileapp-addressbook-ios15/AddressBook.sqlitedb (-wal folded in)", folded);
    std::cout << "[realdata]   9198887386 -> " << foldedName << "\n";
    // Nine persons, of whom 1 and 9 are one person in two linked accounts: listed once.
    ASSERT_EQ(8u, ArraySize(folded));
    // The file alone and the folded copy give the same count, so the persons the test relies on
    // are already in the main file.
    EXPECT_EQ(ArraySize(folded), ArraySize(asIs));
    EXPECT_EQ("This Is DFIR Two", DictString(Item(folded, 0), "name"));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"Mobile", "(919) 888-7386"}, {"Home", "thisisdfirtwo@gmail.com"}}),
              Pairs(Item(folded, 0)));
    // The "Home" value is an e-mail address, not a number.
    EXPECT_EQ((std::vector<std::string>{"phone", "email"}), Kinds(Item(folded, 0)));
    // No other person carries the first person's name, so the linked twin is not listed a second
    // time.
    for (uint32_t i = 0; i < ArraySize(folded); ++i) {
        EXPECT_NE("This Is DFIR Two", i == 0 ? "" : DictString(Item(folded, i), "name"));
    }
    // Persons 1 and 9 share the number: the lower record id names it.
    EXPECT_EQ("This Is DFIR Two", foldedName);
    EXPECT_EQ(foldedName, asIsName);
}

}  // namespace
