#ifndef QUILLMARK_TESTS_SUPPORT_CONTACTS_FIXTURE_H
#define QUILLMARK_TESTS_SUPPORT_CONTACTS_FIXTURE_H

// The device's address book (Library/AddressBook/AddressBook.sqlitedb): persons, their
// multi-values (numbers, addresses, ...) with labels, and the parts of multi-part values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using OptText = std::optional<std::string>;
using OptInt = std::optional<int64_t>;

// ABMultiValue.property of the common kinds of value.
constexpr int64_t kAbPhone = 3;
constexpr int64_t kAbEmail = 4;
constexpr int64_t kAbAddress = 5;
constexpr int64_t kAbUrl = 22;

struct AbPersonRow {
    int64_t rowid = 0;
    OptText first{}, middle{}, last{};
    OptText organization{}, department{}, note{}, birthday{}, jobTitle{}, nickname{};
    OptInt creationDate{};  // seconds since 2001-01-01 UTC
    OptInt personLink{};    // the same number joins the persons of linked accounts
};

// label is the stored text ("_$!<Mobile>!$_" for a standard label, see StandardLabel); each
// distinct label becomes one ABMultiValueLabel row, in order of first use.
struct AbMultiValueRow {
    int64_t uid = 0;
    int64_t recordId = 0;
    int64_t property = kAbPhone;
    OptText label{};
    OptText value{};
};

// One part of a multi-part value: key names the part ("Street", "City"); each distinct key
// becomes one ABMultiValueEntryKey row.
struct AbMultiValueEntryRow {
    int64_t parentUid = 0;
    std::string key{};
    OptText value{};
};

struct AddressBookRows {
    std::vector<AbPersonRow> persons;
    std::vector<AbMultiValueRow> multiValues;
    std::vector<AbMultiValueEntryRow> entries;
};

// "_$!<name>!$_", the stored form of a built-in label.
std::string StandardLabel(const std::string& name);

// A person row with the names and organisation given and nothing else.
AbPersonRow PersonRow(int64_t rowid, OptText first, OptText last = std::nullopt,
                      OptText organization = std::nullopt);

// Creates the database at path (replacing any file) in one transaction.
void WriteAddressBook(const std::string& path, const AddressBookRows& rows);

// The CREATE statements, for tests that build odd variants by hand.
const char* AddressBookSchema();

}  // namespace testsupport

#endif
