#include "contact.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string_view>

#include "kind_support.h"
#include "parallel_build.h"
#include "phone_number.h"
#include "ranged_read.h"
#include "string_util.h"
#include "table_columns.h"

namespace {

// The statements with the person link and the value's property come first; address books
// without those columns are read with the statements after them.
const char* const kPersonWithLinkSql =
    "select rowid as record_id, (ifnull(First,'')||' '|| ifnull(Middle,'')|| ' ' || "
    "ifnull(Last,'')) as name,Organization,Department,Note,Birthday,JobTitle,Nickname,CreationDate,"
    "PersonLink from ABPerson";
const char* const kPersonSql =
    "select rowid as record_id, (ifnull(First,'')||' '|| ifnull(Middle,'')|| ' ' || "
    "ifnull(Last,'')) as name,Organization,Department,Note,Birthday,JobTitle,Nickname,CreationDate "
    "from ABPerson";
const char* const kMultiValueWithPropertySql =
    "select  m.record_id, l.value as type,m.value,m.property from ABMultiValue m left join "
    "ABMultiValueLabel l on l.rowid=m.label;";
const char* const kMultiValueSql =
    "select  m.record_id, l.value as type,m.value from ABMultiValue m left join ABMultiValueLabel "
    "l on l.rowid=m.label;";
// Multi-part values such as postal addresses arrive one part per row, as "part:value".
const char* const kMultiValueEntryWithPropertySql =
    "select m.record_id,l.value,k.value || ':' || a.value,m.property from ABMultiValue m "
    ",ABMultiValueLabel l, ABMultiValueEntry a , ABMultiValueEntryKey k on l.rowid=m.label and "
    "a.parent_id = m.uid and k.rowid = a.key;";
const char* const kMultiValueEntrySql =
    "select m.record_id,l.value,k.value || ':' || a.value from ABMultiValue m ,ABMultiValueLabel "
    "l, ABMultiValueEntry a , ABMultiValueEntryKey k on l.rowid=m.label and a.parent_id = m.uid "
    "and k.rowid = a.key;";

constexpr int kPersonLinkColumn = 9;
constexpr int kPropertyColumn = 3;

// ABMultiValue.property numbers of the address book.
const struct {
    int64_t property;
    const char* kind;
} kValueKinds[] = {
    {3, "phone"}, {4, "email"},   {5, "address"},  {12, "date"},
    {13, "im"},   {22, "url"},    {23, "related"}, {46, "social"},
};

std::string ValueKind(const SqliteRow& row) {
    if (row.ColumnCount() <= kPropertyColumn || row.IsNull(kPropertyColumn)) return "";
    for (const auto& kind : kValueKinds) {
        if (row.Int64(kPropertyColumn) == kind.property) return kind.kind;
    }
    return "other";
}

constexpr size_t kPersonsPerChunk = 128;
constexpr size_t kValuesReserved = 4;

// A link number that joins persons: the address book writes -1 (or nothing) for none.
bool IsLinked(int32_t link) { return link > 0; }

std::string TakeDeleted(const char* text, const char* delims, const char* joiner) {
    return TakeText(DeleteDelims(text, delims, joiner));
}

// Standard labels are stored wrapped in markers, e.g. "_$!<Mobile>!$_"; custom ones are bare.
std::string PropertyLabel(const char* stored) {
    if (stored == nullptr) return "";
    const std::string_view label = stored;
    const size_t open = label.find("_$!<");
    const size_t close = label.find(">!$_");
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::string(label);
    }
    const size_t start = open + 4;
    if (close <= start) return "";
    return std::string(label.substr(start, close - start));
}

std::string PropertyValue(const char* stored) {
    if (stored == nullptr || *stored == '\0') return "";
    if (IsPhoneFormat(stored, '-')) return TakeDeleted(stored, "-", nullptr);
    return stored;
}

// An organisation's card has no personal name; it is known by the organisation.
const std::string& ShownName(const Person& person) {
    return person.name.empty() ? person.organization : person.name;
}

// The last digits of a national number: the bucket its possible matches share.
std::string NationalBucket(const std::string& national) {
    return national.substr(national.size() - kNationalDigits);
}

// One value of a person as the list of values holds it: label, value and what it is. Points
// into the person it came from, as the tree is built while the persons are held.
struct PersonValue {
    const std::string* label;
    const std::string* value;
    const std::string* kind;
};

const std::string kNoKind;

// The values of a person, then those of the persons linked to it that the person lacks.
std::vector<PersonValue> ValuesOf(const std::vector<const Person*>& persons) {
    std::vector<PersonValue> values;
    // Only a later linked person's values are left out when seen already.
    const bool linked = persons.size() > 1;
    std::set<std::pair<std::string, std::string>> seen;
    for (const Person* person : persons) {
        const bool first = person == persons.front();
        values.reserve(values.size() + person->properties.size());
        for (size_t i = 0; i < person->properties.size(); ++i) {
            const auto& property = person->properties[i];
            if (linked && !seen.insert(property).second && !first) continue;
            const std::string& kind =
                i < person->propertyKinds.size() ? person->propertyKinds[i] : kNoKind;
            values.push_back({&property.first, &property.second, &kind});
        }
    }
    return values;
}

plist_t ValuesArray(const std::vector<PersonValue>& values) {
    plist_t array = plist_new_array();
    PlistDictBuilder dict;
    for (const PersonValue& value : values) {
        dict.String("label", *value.label)
            .String("value", *value.value)
            .String("kind", *value.kind)
            .AppendTo(array);
    }
    return array;
}

// How many of the values carry each value's label, in value order: sorted once, without a
// table of copied labels per person.
std::vector<size_t> LabelUses(const std::vector<PersonValue>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&values](size_t a, size_t b) { return *values[a].label < *values[b].label; });
    std::vector<size_t> uses(values.size());
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && *values[order[end]].label == *values[order[start]].label) {
            ++end;
        }
        for (size_t i = start; i < end; ++i) uses[order[i]] = end - start;
        start = end;
    }
    return uses;
}

// A label used once maps to its value; a repeated label maps to an array of its values in order,
// since a dictionary cannot hold one key twice.
plist_t PropertiesDict(const std::vector<PersonValue>& properties) {
    const std::vector<size_t> uses = LabelUses(properties);
    plist_t dict = plist_new_dict();
    std::string repaired;
    for (size_t i = 0; i < properties.size(); ++i) {
        const std::string& label = *properties[i].label;
        const char* key = label.c_str();
        if (!IsValidUtf8(label)) {
            repaired = ValidUtf8(label);
            key = repaired.c_str();
        }
        if (uses[i] == 1) {
            plist_dict_set_item(dict, key, NewStringNode(*properties[i].value));
            continue;
        }
        plist_t values = plist_dict_get_item(dict, key);
        if (values == nullptr) {
            values = plist_new_array();
            plist_dict_set_item(dict, key, values);
        }
        plist_array_append_item(values, NewStringNode(*properties[i].value));
    }
    return dict;
}

}  // namespace

plist_t Contact::FindContent(void* device, int) {
    if (maps_.empty()) StorePersonMap(device);
    plist_t array = plist_new_array();
    if (!maps_.empty()) ConvertToPlist(*maps_.front(), array);
    return array;
}

void Contact::StorePersonMap(void* device) {
    const auto* backup = static_cast<const BackupDevice*>(device);
    for (const std::string& path : KeyFilePaths(backup, DeviceFile::kAddressBook)) {
        maps_.push_back(std::make_unique<PersonMap>());
        AddContactList(maps_.back().get(), path);
    }
}

namespace {

// The statements for the columns this address book has: persons, their values, and the parts of
// multi-part values, read in that order. Without the database open, the newest ones, which then
// say why they could not run.
std::vector<std::string> ContactStatements(const std::string& path) {
    SqliteDb db;
    const bool open = OpenDeviceDatabase(path, &db);
    const bool link = !open || TableColumns(db, "ABPerson").count("PERSONLINK") != 0;
    const bool property = !open || TableColumns(db, "ABMultiValue").count("PROPERTY") != 0;
    return {link ? kPersonWithLinkSql : kPersonSql,
            property ? kMultiValueWithPropertySql : kMultiValueSql,
            property ? kMultiValueEntryWithPropertySql : kMultiValueEntrySql};
}

// One value row, decoded on the worker that read it.
struct ValueRow {
    int32_t recordId;
    std::string label;
    std::string value;
    std::string kind;
};

ValueRow DecodeValueRow(const SqliteRow& row) {
    return {ColumnInt32(row, 0), PropertyLabel(row.Text(1)), PropertyValue(row.Text(2)),
            ValueKind(row)};
}

}  // namespace

// The three statements run side by side on the build workers, their rows decoded there; the
// persons, then their values in the statements' order, are filed here. As read one after the
// other, a statement that fails keeps the rows it gave and the later ones count for nothing.
void Contact::AddContactList(PersonMap* map, const std::string& path) {
    std::vector<std::unique_ptr<Person>> persons;
    std::vector<std::vector<ValueRow>> values(2);
    size_t usable = 0;
    ReadSideBySide(
        path, ContactStatements(path),
        [&persons, &values](size_t statement, const SqliteRow& row) {
            if (statement == 0) {
                persons.push_back(PersonOf(row));
            } else {
                values[statement - 1].push_back(DecodeValueRow(row));
            }
            return true;
        },
        &usable);
    if (usable == 0) return;
    for (std::unique_ptr<Person>& person : persons) {
        const int32_t recordId = person->recordId;
        // Rows come in record id order: the end is the place to try first.
        map->insert_or_assign(map->end(), recordId, std::move(person));
    }
    // A person's values come in a run of rows: the last person found is asked first.
    PersonMap::iterator last = map->end();
    for (size_t statement = 1; statement < usable; ++statement) {
        for (ValueRow& row : values[statement - 1]) {
            AddValue(map, &last, row.recordId, {std::move(row.label), std::move(row.value)},
                     std::move(row.kind));
        }
    }
}

std::unique_ptr<Person> Contact::PersonOf(const SqliteRow& row) {
    auto person = std::make_unique<Person>();
    person->recordId = ColumnInt32(row, 0);
    person->name = TakeDeleted(row.Text(1), " ", " ");
    person->organization = ColumnText(row, 2);
    person->department = ColumnText(row, 3);
    person->note = ColumnText(row, 4);
    person->birthday = ColumnText(row, 5);
    person->jobTitle = ColumnText(row, 6);
    person->nickname = ColumnText(row, 7);
    person->creationDate = DateColumn(row, 8, MissingDate::kEmpty);
    if (row.ColumnCount() > kPersonLinkColumn && !row.IsNull(kPersonLinkColumn)) {
        person->personLink = ColumnInt32(row, kPersonLinkColumn);
    }
    return person;
}

void Contact::AddValue(PersonMap* map, PersonMap::iterator* last, int32_t recordId,
                       std::pair<std::string, std::string> property, std::string kind) {
    if (*last == map->end() || (*last)->first != recordId) *last = map->find(recordId);
    const auto found = *last;
    if (found == map->end() || !VoCheckAlive(found->second.get())) return;
    Person* person = found->second.get();
    // Most persons have a few values: room for them at once instead of growing one by one.
    if (person->properties.empty()) {
        person->properties.reserve(kValuesReserved);
        person->propertyKinds.reserve(kValuesReserved);
    }
    person->properties.push_back(std::move(property));
    person->propertyKinds.push_back(std::move(kind));
}

// One person held in two linked accounts is listed once, under its lowest record id, with the
// values of both.
void Contact::ConvertToPlist(const PersonMap& map, plist_t array) {
    std::map<int32_t, std::vector<const Person*>> linked;
    for (const auto& entry : map) {
        const Person* person = entry.second.get();
        if (VoCheckAlive(person) && IsLinked(person->personLink)) {
            linked[person->personLink].push_back(person);
        }
    }
    std::vector<const Person*> listed;
    listed.reserve(map.size());
    for (const auto& entry : map) {
        const Person* person = entry.second.get();
        if (!VoCheckAlive(person)) continue;
        if (IsLinked(person->personLink) && linked[person->personLink].front() != person) continue;
        listed.push_back(person);
    }
    AppendInParallel(array, listed.size(), kPersonsPerChunk, [&](size_t i) {
        const Person* person = listed[i];
        const std::vector<PersonValue> values =
            ValuesOf(IsLinked(person->personLink) ? linked.at(person->personLink)
                                                  : std::vector<const Person*>{person});
        return PlistDictBuilder()
            .UInt("id", static_cast<uint32_t>(person->recordId))
            .String("name", person->name)
            .String("organization", person->organization)
            .String("department", person->department)
            .String("note", person->note)
            .String("birthday", person->birthday)
            .String("jobTitle", person->jobTitle)
            .String("nickName", person->nickname)
            .String("creationDate", person->creationDate)
            .Node("properties", PropertiesDict(values))
            .Node("values", ValuesArray(values))
            .Take();
    });
}

void Contact::PrepareNameLookups(void* device) {
    ReadAddressBooks(device);
    IndexNumbers();
}

void Contact::ReadAddressBooks(void* device) {
    if (!lookupsPrepared_ && maps_.empty()) StorePersonMap(device);
}

void Contact::IndexNumbers() {
    if (lookupsPrepared_) return;
    if (phoneIndexes_.size() != maps_.size()) BuildPhoneIndexes();
    lookupsPrepared_ = true;
}

const char* Contact::FindNameByPhone(void* device, const char* phone) {
    if (phone == nullptr) return nullptr;
    PrepareNameLookups(device);
    const PhoneKey key = PhoneKeyOf(phone);
    if (key.kind == PhoneKey::kNone) return nullptr;
    for (const PhoneIndex& index : phoneIndexes_) {
        if (const Person* person = index.Find(key)) return ShownName(*person).c_str();
    }
    return nullptr;
}

const Person* Contact::PhoneIndex::Find(const PhoneKey& key) const {
    if (key.kind == PhoneKey::kExact) {
        const auto found = exact.find(key.value);
        return found != exact.end() ? found->second : nullptr;
    }
    const auto found = national.find(NationalBucket(key.value));
    if (found == national.end()) return nullptr;
    for (const auto& [number, person] : found->second) {
        if (SameNationalNumber(number, key.value)) return person;
    }
    return nullptr;
}

void Contact::PhoneIndex::Add(const PhoneKey& key, const Person* person) {
    if (key.kind == PhoneKey::kExact) {
        exact.emplace(key.value, person);
    } else if (key.kind == PhoneKey::kNational) {
        national[NationalBucket(key.value)].emplace_back(key.value, person);
    }
}

// Walks persons and properties in lookup order, so the first owner of a number is the person a
// front-to-back search would have found.
void Contact::BuildPhoneIndexes() {
    phoneIndexes_.clear();
    std::vector<std::string> pieces;
    for (const auto& map : maps_) {
        PhoneIndex& index = phoneIndexes_.emplace_back();
        for (const auto& entry : *map) {
            const Person* person = entry.second.get();
            if (!VoCheckAlive(person)) continue;
            for (const auto& property : person->properties) {
                pieces.clear();
                SplitWithFlag(property.second, ';', &pieces);
                for (const std::string& piece : pieces) index.Add(PhoneKeyOf(piece), person);
            }
        }
    }
}
