#include "phone_number.h"

#include <cctype>

#include "string_util.h"

namespace {

// Longest country code.
constexpr size_t kMaxCountryDigits = 3;

bool IsServiceChar(char c) { return c == '*' || c == '#' || c == ',' || c == ';'; }

}  // namespace

PhoneKey PhoneKeyOf(const std::string& text) {
    PhoneKey key;
    if (text.find('@') != std::string::npos) {
        key.kind = PhoneKey::kExact;
        key.value = text;
        return key;
    }
    std::string dialled;
    bool service = false;
    for (char c : text) {
        if (c == '-' || isNotPhoneNumberChar(static_cast<unsigned char>(c))) continue;
        dialled += c;
        service = service || IsServiceChar(c);
    }
    if (service) {
        key.kind = PhoneKey::kExact;
        key.value = dialled;
        return key;
    }
    std::string digits;
    for (char c : dialled) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) digits += c;
    }
    if (digits.empty()) return key;
    const size_t firstSignificant = digits.find_first_not_of('0');
    const std::string national =
        firstSignificant == std::string::npos ? "" : digits.substr(firstSignificant);
    if (national.size() >= kNationalDigits) {
        key.kind = PhoneKey::kNational;
        key.value = national;
    } else {
        key.kind = PhoneKey::kExact;
        key.value = digits;
    }
    return key;
}

bool SameNationalNumber(const std::string& a, const std::string& b) {
    const std::string& longer = a.size() >= b.size() ? a : b;
    const std::string& shorter = a.size() >= b.size() ? b : a;
    const size_t extra = longer.size() - shorter.size();
    if (extra > kMaxCountryDigits || shorter.size() < kNationalDigits) return false;
    return longer.compare(extra, shorter.size(), shorter) == 0;
}
