// Reading and writing the numbers of the dialog's field texts: the readings
// are those of the C library's atof / atoi in the C locale, independent of
// the process locale; the writing is bounded for any double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Characters of a field text that a reading looks at.
constexpr int kFieldReadChars = 59;

// The longest leading decimal number (optional sign, digits, decimal point,
// exponent) after leading white space; 0 when there is none. Overflow gives
// an infinity of the number's sign, underflow a zero, as strtod does.
double ReadNumber(std::string_view text);

// A leading decimal integer after white space (sign and digits; "2.7" reads
// as 2); 0 when there is none. Saturates at the 32-bit range.
int32_t ReadInteger(std::string_view text);

// printf-style formatting of one double into a buffer big enough for any
// value ("%f" of 1e308 has over 300 digits).
std::string FormatNumber(const char* format, double value);
std::string FormatInteger(const char* format, int32_t value);

// value truncated toward zero, saturated at the 32-bit range (0 for NaN).
int32_t TruncateToInt32(double value);
