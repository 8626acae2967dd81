#ifndef LIBARK_KINDS_CONTACT_H
#define LIBARK_KINDS_CONTACT_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kind.h"
#include "phone_number.h"

class SqliteRow;

// One person of an address book.
class Person : public VoBase {
public:
    int32_t recordId = 0;
    std::string name;
    std::string organization;
    std::string department;
    std::string note;
    std::string birthday;
    std::string jobTitle;
    std::string nickname;
    std::string creationDate;
    // (label, value) in row order; a label may repeat.
    std::vector<std::pair<std::string, std::string>> properties;
    // What each property is ("phone", "email", "address", ...), in the same order.
    std::vector<std::string> propertyKinds;
    // Persons of two accounts linked as one person share a link number; -1 or 0 for none.
    int32_t personLink = -1;
};

// The device's address books: the contact list of the first one, and names by phone number
// from all of them for calls and messages.
class Contact : public Kind {
public:
    using PersonMap = std::map<int32_t, std::unique_ptr<Person>>;

    Contact() = default;
    ~Contact() override = default;
    Contact(const Contact&) = delete;
    Contact& operator=(const Contact&) = delete;

    plist_t FindContent(void* device, int selector) override;
    void Forget() override {
        maps_.clear();
        phoneIndexes_.clear();
        lookupsPrepared_ = false;
    }

    // Reads the address books and indexes their numbers, once. After it, FindNameByPhone only
    // reads, and several threads may call it at once.
    void PrepareNameLookups(void* device);
    // PrepareNameLookups in two steps: the address books are read within the running read, and
    // their numbers indexed afterwards, which reads no file and touches nothing but this object,
    // so it may run on another thread beside the read's other work.
    void ReadAddressBooks(void* device);
    void IndexNumbers();

    // Name of the first person (first address book, ascending record id, property order) with a
    // property value that holds the same number or address as phone; an organisation's card
    // gives the organisation. The text belongs to this object; null when none matches.
    const char* FindNameByPhone(void* device, const char* phone);

private:
    // The numbers and addresses of one address book, each with its owners in lookup order.
    struct PhoneIndex {
        const Person* Find(const PhoneKey& key) const;
        void Add(const PhoneKey& key, const Person* person);

        std::unordered_map<std::string, const Person*> exact;  // first owner
        // Bucket of the last digits -> (national number, owner) in lookup order.
        std::unordered_map<std::string, std::vector<std::pair<std::string, const Person*>>>
            national;
    };

    void StorePersonMap(void* device);
    static void AddContactList(PersonMap* map, const std::string& path);
    static std::unique_ptr<Person> PersonOf(const SqliteRow& row);
    // Files one value (label and value) of kind under the person of recordId.
    static void AddValue(PersonMap* map, PersonMap::iterator* last, int32_t recordId,
                         std::pair<std::string, std::string> property, std::string kind);
    static void ConvertToPlist(const PersonMap& map, plist_t array);
    void BuildPhoneIndexes();

    std::vector<std::unique_ptr<PersonMap>> maps_;
    std::vector<PhoneIndex> phoneIndexes_;
    bool lookupsPrepared_ = false;
};

#endif
