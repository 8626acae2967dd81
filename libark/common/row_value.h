#ifndef LIBARK_COMMON_ROW_VALUE_H
#define LIBARK_COMMON_ROW_VALUE_H

#include <string>

// Column texts of a database row, any of which may be null.
int GetZeroIntIsNull(const char* text);
long GetZeroLongIsNull(const char* text);
std::string GetEmptyStringIsNull(const char* text);

#endif
