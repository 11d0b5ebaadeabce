// A small JSON reader for the tests of quorel-design: objects, arrays,
// strings without escapes, numbers (read with strtod), true, false and null.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace json_reader {

// One parsed JSON value. The kind says which field holds data: truth, number, text, items or
// members. The other fields keep their defaults, so a default-constructed Value is already a JSON
// null.
struct Value {
  enum Kind { Null, Boolean, Number, String, Array, Object } kind = Null;
  bool truth = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  // Throws both for a missing key and for a value that is not an object. The reference points into
  // this Value and lives no longer than it does.
  const Value& operator[](const std::string& key) const {
    const auto it = members.find(key);
    if (kind != Object || it == members.end()) throw std::runtime_error("no member " + key);
    return it->second;
  }
  const Value& operator[](size_t i) const {
    if (kind != Array || i >= items.size()) throw std::runtime_error("no item");
    return items[i];
  }
};

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  // The text must hold exactly one value. For "1 2", value() stops at position 1, skip() moves to
  // 2, and the call throws "trailing text at 2".
  Value document() {
    Value v = value();
    skip();
    if (pos_ != s_.size()) fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + " at " + std::to_string(pos_)); }
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  // Leading whitespace is consumed even when c does not match, so pos_ can move although the
  // result is false.
  bool eat(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!eat(c)) fail("unexpected character");
  }
  // The string ends at the next quote, whatever precedes it: a backslash is an ordinary character
  // here.
  std::string string() {
    expect('"');
    const size_t end = s_.find('"', pos_);
    if (end == std::string::npos) fail("open string");
    std::string t = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return t;
  }
  Value value() {
    skip();
    Value v;
    if (pos_ >= s_.size()) fail("end of text");
    const char c = s_[pos_];
    if (c == '{') {
      v.kind = Value::Object;
      ++pos_;
      // The empty object needs its own exit because the loop below demands a key. For the same
      // reason a comma before the closing brace fails.
      if (eat('}')) return v;
      do {
        std::string key = string();
        expect(':');
        // A repeated key overwrites the earlier value, so the last one wins.
        v.members[key] = value();
      } while (eat(','));
      expect('}');
    } else if (c == '[') {
      v.kind = Value::Array;
      ++pos_;
      if (eat(']')) return v;
      do v.items.push_back(value());
      while (eat(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Value::String;
      v.text = string();
    } else if (s_.compare(pos_, 4, "null") == 0) {
      pos_ += 4;
    } else if (s_.compare(pos_, 4, "true") == 0 || s_.compare(pos_, 5, "false") == 0) {
      v.kind = Value::Boolean;
      v.truth = s_[pos_] == 't';
      pos_ += v.truth ? 4 : 5;
    } else {
      // JSON number grammar: -?digits[.digits][(e|E)[+-]digits]
      const size_t start = pos_;
      if (s_[pos_] == '-') ++pos_;
      auto digits = [&] {
        const size_t d = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        if (pos_ == d) fail("digits expected");
      };
      digits();
      if (pos_ < s_.size() && s_[pos_] == '.') {
        ++pos_;
        digits();
      }
      if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
        digits();
      }
      v.kind = Value::Number;
      // Only the scanned characters reach strtod, which by itself would also take hexadecimal or
      // "inf". For "0x10" the scan ends after "0" and the x is left for the caller to reject.
      v.number = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
    }
    return v;
  }

  // A reference, not a copy: the text must outlive the Reader. parse() meets this by finishing
  // within one expression.
  const std::string& s_;
  size_t pos_ = 0;
};

inline Value parse(const std::string& s) { return Reader(s).document(); }

}  // namespace json_reader
