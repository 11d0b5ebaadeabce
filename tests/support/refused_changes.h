// Changes typed into the dialog whose design may not run, for the dialog
// tests of both builds: commits that give a running band, the refused
// commits, the reason the status then shows, and commits that are accepted.
#pragma once

#include <utility>
#include <vector>

namespace test_support {

struct RefusedChange {
  const char* name;
  int type;  // filter list position
  std::vector<std::pair<int, const char*>> running, refused, accepted;
  const char* reason;
};

inline const std::vector<RefusedChange>& RefusedChanges() {
  static const std::vector<RefusedChange> cases = {
      {"Df 0", 0, {{3018, "6"}}, {{3007, "0"}}, {{3007, "1.5"}}, "Unstable!"},
      {"elliptic order 21", 3, {{3018, "12"}, {3003, "6"}, {3002, "1"}}, {{3008, "21"}}, {{3008, "14"}}, "Unstable!"},
      {"elliptic order 16, a pole too near the circle", 3, {{3018, "12"}, {3003, "6"}, {3002, "1"}}, {{3008, "16"}}, {{3008, "14"}}, "Unstable!"},
  };
  return cases;
}

}  // namespace test_support
