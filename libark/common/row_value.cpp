#include "row_value.h"

#include <cstdlib>

int GetZeroIntIsNull(const char* text) { return text != nullptr ? std::atoi(text) : 0; }

long GetZeroLongIsNull(const char* text) { return text != nullptr ? std::atol(text) : 0; }

std::string GetEmptyStringIsNull(const char* text) { return text != nullptr ? text : ""; }
