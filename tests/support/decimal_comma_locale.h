// Sets a C locale whose decimal point is ',' for the life of the object
// (German, as a host in such a locale sets it), and puts the previous
// locale back afterwards. Natively the locale must be installed
// (scripts/deps.sh generates de_DE.UTF-8); active() tells whether one was.
#pragma once

#include <clocale>
#include <cstring>
#include <string>

namespace test_support {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previous_ = current ? current : "C";
#ifdef _WIN32
    const char* names[] = {"German_Germany.1252", "de-DE", "deu"};
#else
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
#endif
    for (const char* name : names) {
      if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        name_ = name;
        return;
      }
    }
    std::setlocale(LC_ALL, previous_.c_str());
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  std::string why() const {
#ifdef _WIN32
    return "the C runtime has no German locale";
#else
    return "no decimal-comma locale is installed (scripts/deps.sh test generates de_DE.UTF-8 as root)";
#endif
  }

 private:
  std::string previous_;
  std::string name_;
};

}  // namespace test_support
