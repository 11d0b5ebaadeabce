// Reading and writing the numbers of the dialog's field texts, independent
// of the process locale (a host may set any C locale, and on Windows shares
// the C runtime's locale with the module): texts are written with '.', and
// read with '.' or ',' as the decimal separator, otherwise as the C
// library's atof / atoi read them in the C locale. Writing is bounded for
// any double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Characters of a field text that a reading looks at.
constexpr int kFieldReadChars = 59;

// The longest leading decimal number (optional sign, digits, decimal point
// '.' or ',', exponent) after leading white space; 0 when there is none.
// Overflow gives an infinity of the number's sign, underflow a zero, as
// strtod does.
double ReadNumber(std::string_view text);

// What a typed entry reads as: ReadNumber's numbers, and as atof reads them
// also "inf" / "infinity" (any case) and hexadecimal numbers ("0x1p3").
double ReadTypedNumber(std::string_view text);

// A leading decimal integer after white space (sign and digits; "2.7" reads
// as 2); 0 when there is none. Saturates at the 32-bit range.
int32_t ReadInteger(std::string_view text);

// `value` with `decimals` digits after a '.', as printf's "%1.<decimals>f"
// writes it in the C locale (none and no point for 0); any double, any
// count of decimals from 0 ("%f" of 1e308 has over 300 digits).
std::string FormatFixed(double value, int decimals);

// The text a restored setting is shown with: "%1.2f" when that reads back
// (ReadNumber) as exactly `value`, otherwise the shortest text that does
// ("0.055", "1e-05"), so that the redesign, which reads the fields, designs
// the saved band. A value that is not finite keeps "%1.2f" ("inf", "nan").
std::string FormatRestored(double value);

// One printf-style conversion written as the C locale writes it: "%f",
// "%g" and "%e" with an optional width and precision ("%1.2f", "%1.f") for
// a double, "%d" with an optional width for an integer. Empty for any
// other format.
std::string FormatNumber(const char* format, double value);
std::string FormatInteger(const char* format, int32_t value);

// value truncated toward zero, saturated at the 32-bit range (0 for NaN).
int32_t TruncateToInt32(double value);
