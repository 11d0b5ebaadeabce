#include "ui/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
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

// Worst case of "%f" for the largest double is 309 digits, the point, six
// decimals, a sign and the terminator.
constexpr size_t kNumberBufferBytes = 512;

}  // namespace

double ReadNumber(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  const size_t start = i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++intDigits;
  size_t end = i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fracDigits;
    if (intDigits + fracDigits > 0) end = i;
  }
  if (intDigits + fracDigits == 0) return 0.0;
  // An exponent counts only when at least one digit follows it.
  long exponent = 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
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
  const std::string_view number = text.substr(start, end - start);
  double value = 0.0;
  const auto result =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the position of the first
    // significant digit.
    long firstDigitPower = 0;
    bool found = false;
    long power = static_cast<long>(intDigits) - 1;
    for (char c : number) {
      if (c == '.') continue;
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
  return negative ? -value : value;
}

int32_t ReadInteger(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  while (i < text.size() && IsDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
    ++i;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string FormatNumber(const char* format, double value) {
  char buffer[kNumberBufferBytes];
  const int written = std::snprintf(buffer, sizeof buffer, format, value);
  if (written < 0) return std::string();
  return std::string(buffer);
}

std::string FormatInteger(const char* format, int32_t value) {
  char buffer[64];
  const int written = std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
  if (written < 0) return std::string();
  return std::string(buffer);
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
