#include "tools/quorel-host/audio/interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#define unlink _unlink
#else
#include <unistd.h>
#endif

namespace {

constexpr int kSlots = 16;
constexpr size_t kMaxPath = 4096;

// Written only outside the handler; a slot is marked used after its path is
// complete, so the handler never sees half a name.
char paths[kSlots][kMaxPath];
volatile std::sig_atomic_t used[kSlots];

extern "C" void RemoveTemporaryFilesAndExit(int signal) {
  for (int i = 0; i < kSlots; ++i)
    if (used[i]) unlink(paths[i]);
  std::_Exit(128 + signal);
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#if defined(_WIN32)
  std::signal(SIGINT, RemoveTemporaryFilesAndExit);
  std::signal(SIGTERM, RemoveTemporaryFilesAndExit);
#else
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryFilesAndExit;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace

int RegisterTemporaryFile(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= kMaxPath) return -1;
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) continue;
    std::memcpy(paths[i], path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used[i] = 1;
    return i;
  }
  return -1;
}

void UnregisterTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlots) used[slot] = 0;
}
