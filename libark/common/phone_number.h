#ifndef LIBARK_COMMON_PHONE_NUMBER_H
#define LIBARK_COMMON_PHONE_NUMBER_H

#include <string>

// The address book and the message and call stores write one number differently
// ("+1 (555) 010-2000", "5550102000", "+15550102000"). Numbers of at least kNationalDigits
// digits compare on their digits, tolerating a country code of up to three digits on one side
// and the trunk zero of a national form; short codes, numbers with service characters (* # , ;)
// and e-mail addresses compare exactly.
struct PhoneKey {
    enum Kind { kNone, kExact, kNational };
    Kind kind = kNone;
    std::string value;  // exact text, or the digits without leading zeros
};

constexpr size_t kNationalDigits = 7;

// The key of one number or address; kNone for text without anything to compare.
PhoneKey PhoneKeyOf(const std::string& text);

// True when two national keys name the same number.
bool SameNationalNumber(const std::string& a, const std::string& b);

#endif
