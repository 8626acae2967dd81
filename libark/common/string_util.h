#ifndef LIBARK_COMMON_STRING_UTIL_H
#define LIBARK_COMMON_STRING_UTIL_H

#include <string>
#include <string_view>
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
// text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that a
// damaged field shows what it holds instead of nothing.
std::string ValidUtf8(std::string_view text);
// True when text is well-formed UTF-8 (ValidUtf8 would return it unchanged).
bool IsValidUtf8(std::string_view text);

#endif
