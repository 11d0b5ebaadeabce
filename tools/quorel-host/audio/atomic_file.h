// Output files appear whole or not at all: everything is written to a
// temporary file in the destination's folder, which replaces the
// destination only when the writing succeeded.
#pragma once

#include <cstddef>
#include <string>

class PendingFile {
 public:
  // Reserves a new temporary file next to `destination`; false (with a
  // one-line reason) when the folder cannot take one.
  bool Begin(const std::string& destination, std::string& error);
  const std::string& tempPath() const { return temp_; }
  // Renames the temporary file onto the destination.
  bool Commit(std::string& error);
  ~PendingFile();  // removes the temporary file unless committed

 private:
  std::string destination_;
  std::string temp_;
  bool pending_ = false;
};

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& error);
