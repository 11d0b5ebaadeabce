/*
 * Fills a hidden temporary file in the destination's own folder, then renames it over the
 * destination, which keeps its old content until that moment. Begin has to succeed before Commit,
 * and the destructor removes a temporary file that was never committed, so an early return needs
 * no cleanup. WriteFileAtomically runs the whole sequence for one block of memory.
 */
#include "tools/quorel-host/audio/atomic_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

bool PendingFile::Begin(const std::string& destination, std::string& error) {
  destination_ = destination;
  const fs::path dest(destination);
  const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
  std::mt19937_64 random(static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  // A name already taken leads to another random one, up to 16 times; a failed open ends the loop
  // at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    const fs::path candidate = folder / ("." + dest.filename().string() + suffix);
    std::error_code ec;
    if (fs::exists(candidate, ec)) continue;
    if (FILE* f = std::fopen(candidate.string().c_str(), "wb")) {
      std::fclose(f);
      temp_ = candidate.string();
      pending_ = true;
      return true;
    }
    break;
  }
  error = "cannot create a file in the folder of " + destination;
  return false;
}

bool PendingFile::Commit(std::string& error) {
  std::error_code ec;
  fs::rename(temp_, destination_, ec);
  if (ec) {
    error = "cannot write " + destination_ + ": " + ec.message();
    return false;
  }
  pending_ = false;
  return true;
}

PendingFile::~PendingFile() {
  if (pending_) {
    std::error_code ec;
    fs::remove(temp_, ec);
  }
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& error) {
  PendingFile file;
  if (!file.Begin(path, error)) return false;
  FILE* f = std::fopen(file.tempPath().c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  // Buffered bytes may reach the disk only in fclose, so a full disk can show up there first.
  // Returning here skips Commit and leaves the destination untouched.
  if (!written || !closed) {
    error = "cannot write " + path;
    return false;
  }
  return file.Commit(error);
}
