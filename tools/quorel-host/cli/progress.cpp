/*
 * Draws a progress bar on stderr by rewriting one line, and stays silent when the total is not
 * positive or stderr is no terminal.
 */
#include "tools/quorel-host/cli/progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
#else
#include <unistd.h>
bool StderrIsTerminal() { return isatty(fileno(stderr)) != 0; }
#endif

ProgressBar::ProgressBar(int64_t total) : enabled_(total > 0 && StderrIsTerminal()), total_(total) {}

void ProgressBar::Update(int64_t done) {
  if (!enabled_) return;
  // Capped at 100 once done reaches the total. For 3 of 8 this gives 37, and 37 * 40 / 100 fills
  // 14 cells.
  const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  constexpr int kWidth = 40;
  char bar[kWidth + 1];
  const int filled = percent * kWidth / 100;
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (!enabled_) return;
  Update(total_);
  std::fprintf(stderr, "\n");
}
