#ifndef LIBARK_COMMON_STRING_UTIL_H
#define LIBARK_COMMON_STRING_UTIL_H

#include <string>
#include <vector>

// Removes every character of delims from text, joining the remaining pieces with joiner when it
// is not null. Returns a malloc'd text, or null when text is null or the result is empty.
char* DeleteDelims(const char* text, const char* delims, const char* joiner);
// True when text is empty or holds only decimal digits and the separator.
bool IsPhoneFormat(const char* text, char separator);
// False for the characters of a dialled number: digits and # * + , ;
bool isNotPhoneNumberChar(int c);
// Appends the pieces between flags, as a line reader with flag as line end would produce them.
void SplitWithFlag(const std::string& text, char flag, std::vector<std::string>* pieces);

#endif
