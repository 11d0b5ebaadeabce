/*
 * Turns field text into numbers and back. Floating-point text goes to std::from_chars once the
 * code has dealt with what that function does not take: leading white space, a plus sign, a
 * decimal comma. The readers share SkipSpaceAndSign, which moves their index and reports a minus,
 * so they convert a magnitude and apply the sign last. The printf-style writers split the format
 * with Parse, convert through std::to_chars and then pad. FormatRestored joins both directions,
 * checking its own output with ReadNumber. No state is kept between calls.
 */
#include "ui/field_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past leading white space and one optional sign; true for '-'.
bool SkipSpaceAndSign(std::string_view text, size_t& i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
  return false;
}

// Sign, the 309 digits of the largest double and the point, before any
// decimals; an exponent form ("-1.5e-308") is shorter still.
constexpr size_t kIntegerPartBytes = 320;

bool IsSeparator(char c) { return c == '.' || c == ','; }

// One conversion of a printf-style format: %[width][.precision]conversion.
struct Conversion {
  int width = 0;
  int precision = -1;  // none given
  char kind = 0;       // 0 when the format is not one conversion
};

int ReadDigits(const char*& p) {
  int v = 0;
  while (IsDigit(*p)) {
    // Further digits are consumed but dropped, so v stays at or below 999999 and cannot overflow.
    if (v < 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

Conversion Parse(const char* format) {
  Conversion c;
  const char* p = format;
  if (!p || *p++ != '%') return c;
  c.width = ReadDigits(p);
  if (*p == '.') {
    ++p;
    // With no digits after the point this gives 0, so "%1.f" means no decimals, while "%f" keeps
    // -1 and later gets the default of 6.
    c.precision = ReadDigits(p);
  }
  // The conversion letter must end the format; a flag or trailing text, as in "%-5d" or "%f dB",
  // leaves kind at 0 and the caller returns an empty string.
  if (*p && p[1] == '\0') c.kind = *p;
  return c;
}

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

// precision must not be negative, since it is added to the buffer size. If the text still does not
// fit, the result is empty rather than cut.
std::string ToChars(double value, std::chars_format form, int precision) {
  std::string out(kIntegerPartBytes + static_cast<size_t>(precision), '\0');
  const auto r = std::to_chars(out.data(), out.data() + out.size(), value, form, precision);
  if (r.ec != std::errc()) return std::string();
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

}  // namespace

// Finds the extent of the number first and converts only that part. For "-1,5e2x" start is 1 and
// end is 6, the slice "1,5e2" becomes "1.5e2", and the result is -150.
double ReadNumber(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  const size_t start = i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++intDigits;
  size_t end = i;
  size_t separator = std::string_view::npos;
  if (i < text.size() && IsSeparator(text[i])) {
    separator = i;
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fracDigits;
    // A separator belongs to the number if a digit stands on either side, so "5." and ",5" are
    // read but a lone "." is not.
    if (intDigits + fracDigits > 0) end = i;
  }
  if (intDigits + fracDigits == 0) return 0.0;
  // An exponent counts only when at least one digit follows it.
  long exponent = 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    // j looks ahead while end stays put, so "2e" and "2e+" still read as 2.
    size_t j = end + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) {
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
      end = j;
    }
  }
  std::string_view number = text.substr(start, end - start);
  std::string withPoint;
  if (separator != std::string_view::npos && text[separator] == ',') {
    // number will be a view into withPoint, which is therefore declared outside this block to
    // outlive the conversion.
    withPoint = number;
    withPoint[separator - start] = '.';
    number = withPoint;
  }
  double value = 0.0;
  const auto result =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  // from_chars leaves value unchanged here and does not say which way the range was left. For
  // "0.001e400" the first significant digit has power -3, and -3 + 400 is above 0, so the result
  // is an infinity; with e-400 it is zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the position of the first
    // significant digit.
    long firstDigitPower = 0;
    bool found = false;
    long power = static_cast<long>(intDigits) - 1;
    for (char c : number) {
      if (IsSeparator(c)) continue;
      if (!IsDigit(c)) break;
      if (c != '0') {
        firstDigitPower = power;
        found = true;
        break;
      }
      --power;
    }
    value = (found && firstDigitPower + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // Negating last also keeps the sign of a zero: "-0" gives -0.0, which the bit comparison in
  // FormatRestored relies on.
  return negative ? -value : value;
}

double ReadTypedNumber(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  const std::string_view rest = text.substr(i);
  auto startsWith = [&](std::string_view word) {
    if (rest.size() < word.size()) return false;
    // Setting bit 0x20 lowercases an ASCII letter and leaves the digit 0 as it is, so word must be
    // given in lower case.
    for (size_t k = 0; k < word.size(); ++k)
      if ((rest[k] | 0x20) != word[k]) return false;
    return true;
  };
  if (startsWith("inf")) return negative ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
  if (startsWith("0x")) {
    double value = 0.0;
    // The hex form of from_chars expects no "0x", hence the offset of 2. If no hex digit follows,
    // value stays 0.
    const auto r = std::from_chars(rest.data() + 2, rest.data() + rest.size(), value, std::chars_format::hex);
    if (r.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
  }
  return ReadNumber(text);
}

int32_t ReadInteger(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  int64_t value = 0;
  // The magnitude of the lowest int32_t is one more than the highest, so it is negated in 64 bits.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  while (i < text.size() && IsDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next multiplication by ten far inside 64 bits, however
    // long the text is.
    if (value > limit) value = limit;
    ++i;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string FormatFixed(double value, int decimals) {
  return ToChars(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
}

std::string FormatRestored(double value) {
  auto readsBack = [value](const std::string& text) {
    const double read = ReadNumber(text);
    // Comparing bytes tells -0.0 from 0.0, which == would not.
    return std::memcmp(&read, &value, sizeof value) == 0;
  };
  std::string text = FormatFixed(value, 2);
  // 12.5 stays "12.50", but 0.055 does not survive two decimals and goes on to the shortest form.
  // The finite test is needed because ReadNumber reads "inf" and "nan" as 0.
  if (readsBack(text) || !std::isfinite(value)) return text;
  char shortest[32];
  const auto r = std::to_chars(shortest, shortest + sizeof shortest, value);
  return std::string(shortest, r.ptr);
}

std::string FormatNumber(const char* format, double value) {
  const Conversion c = Parse(format);
  const int precision = c.precision < 0 ? 6 : c.precision;
  switch (c.kind) {
    case 'f':
      return PadLeft(FormatFixed(value, precision), c.width);
    case 'e':
      return PadLeft(ToChars(value, std::chars_format::scientific, precision), c.width);
    case 'g':
      // printf's %g has at least one significant digit.
      return PadLeft(ToChars(value, std::chars_format::general, precision == 0 ? 1 : precision), c.width);
    default:
      return std::string();
  }
}

std::string FormatInteger(const char* format, int32_t value) {
  const Conversion c = Parse(format);
  // A precision is refused for integers, so "%.2d" gives an empty string.
  if (c.kind != 'd' || c.precision >= 0) return std::string();
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return PadLeft(std::string(buffer, r.ptr), c.width);
}

int32_t TruncateToInt32(double value) {
  // NaN must go first, as it fails both comparisons below; those in turn keep the cast within
  // range, outside which it is undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
