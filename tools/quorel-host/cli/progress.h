// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

class ProgressBar {
 public:
  explicit ProgressBar(int64_t total);
  void Update(int64_t done);
  void Finish();

 private:
  bool enabled_;
  int64_t total_;
  int lastPercent_ = -1;
};

bool StderrIsTerminal();
