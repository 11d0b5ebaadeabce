// Where an output goes, written so that no file the program does not own is
// harmed:
// - a regular file, or a name that does not exist yet, is written to a
//   temporary file in the same folder and renamed over the name only when
//   complete (through a symlink to a regular file, the file it names is
//   replaced and the link stays);
// - standard output ("-"), a device node, a FIFO or a socket (or a symlink
//   to one) is written in place, never replaced or removed;
// - a folder is refused.
// A pending temporary file is removed when its OutputFile goes away without
// Commit, and when the program gets SIGINT or SIGTERM (it then exits with
// 128 + the signal's number).
#pragma once

#include <cstddef>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Prepares `path` for writing; false with a one-line reason.
  bool Open(const std::string& path, std::string& error);
  // The checks of Open without creating anything: whether `path` can be
  // written, before any work is done. False with the reason Open would give.
  static bool CheckWritable(const std::string& path, std::string& error);
  const std::string& path() const { return path_; }
  // The descriptor to write to (the temporary file, or the output itself).
  int fd() const { return fd_; }
  // Written in place (standard output, a device, a FIFO, a socket).
  bool inPlace() const { return inPlace_; }
  // Whether the descriptor can seek back (a FIFO, socket or terminal cannot).
  bool seekable() const { return seekable_; }

  // Completes the output: the temporary file is flushed to disk and renamed
  // over the name; an in-place output is only closed. False with a reason.
  bool Commit(std::string& error);

 private:
  void Discard();

  std::string path_;
  std::string target_;  // the name that is replaced (the path, or what its symlink names)
  std::string temp_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool seekable_ = false;
  bool ownsFd_ = false;
  int cleanupSlot_ = -1;
};

// Writes `size` bytes to `path` as an OutputFile; false with a reason.
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error);

// Whether two names (or "-": standard input for the first, standard output
// for the second) are the same regular file, by device and inode. False when
// either does not exist.
bool SameFile(const std::string& input, const std::string& output);
