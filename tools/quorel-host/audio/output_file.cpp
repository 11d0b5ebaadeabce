/*
 * Writes outputs so that a regular file appears under its name only when complete. Open creates a
 * temporary file beside the target, callers write to its descriptor, and Commit flushes it and
 * renames it over the target. Without a Commit, Discard, also run by the destructor, removes the
 * temporary file. Standard output, devices, FIFOs and sockets cannot be replaced that way and are
 * written in place. A slot registered with the interrupt handler follows the temporary name for as
 * long as it may exist.
 */
#include "tools/quorel-host/audio/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "tools/quorel-host/audio/interrupt_cleanup.h"

#if defined(_WIN32)
#include <io.h>
// Maps the POSIX names to the Windows calls so that the code below is shared.
#define close _close
#define write _write
#define unlink _unlink
#define fsync _commit
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kInPlaceFlags = _O_WRONLY | _O_BINARY;
#else
// O_EXCL makes creation fail on a name already taken, which the retry loop in Open relies on.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
// Without O_CREAT, a device or FIFO that vanished after the check gives an error instead of a new
// regular file.
constexpr int kInPlaceFlags = O_WRONLY | O_CLOEXEC;
#endif

std::string Reason(int err) { return std::strerror(err); }

bool Seekable(int fd) {
#if !defined(_WIN32)
  // Pipes and sockets are ruled out by type before the seek is tried.
  struct stat st {};
  if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return false;
#endif
  // Moving by zero from the current position tests seeking without changing where the next write
  // lands.
  return lseek(fd, 0, SEEK_CUR) >= 0;
}

// A name for the temporary file beside `target` that no other file has.
std::string TemporaryName(const fs::path& target, int attempt) {
  // Seeded once per process; each call draws new digits, so a retry gets another name.
  static std::mt19937_64 random(static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".%012llx-%d.tmp",
                static_cast<unsigned long long>(random() & 0xffffffffffffULL), attempt);
  // The same folder as the target keeps both names on one file system, which the rename in Commit
  // needs. For a/out.wav the name is a/.out.wav. followed by 12 hex digits, -0 and .tmp.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return (folder / ("." + target.filename().string() + suffix)).string();
}

// The checks every output passes first: a name, not a folder, in a folder
// that exists. `st` (when given) receives the file's status, zeroed for a
// name that does not exist yet.
bool Examine(const std::string& path, struct stat* st, std::string& error) {
  if (path.empty()) {
    error = "an output needs a name (or - for standard output)";
    return false;
  }
  struct stat own {};
  struct stat& s = st ? *st : own;
  s = {};
  if (stat(path.c_str(), &s) != 0) {
    // The zeroed mode is how Open tells a new name from an existing file.
    s = {};
    if (errno != ENOENT) {
      error = "cannot write " + path + ": " + Reason(errno);
      return false;
    }
    std::error_code ec;
    const fs::path name(path);
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
      error = "cannot write " + path + ": the folder " + folder.string() + " does not exist";
      return false;
    }
    return true;
  }
  if (S_ISDIR(s.st_mode)) {
    error = path + " is a folder: name a file to write";
    return false;
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// Can be called repeatedly: each field is reset to a value that the next call skips. The slot is
// released after the unlink, so an interrupt in between still finds the name, and closing comes
// first because Windows does not normally delete an open file.
void OutputFile::Discard() {
  if (fd_ >= 0 && ownsFd_) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
}

bool OutputFile::CheckWritable(const std::string& path, std::string& error) {
  if (path == "-") return true;
  return Examine(path, nullptr, error);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  // Drops whatever an earlier Open left uncommitted, so the object can be used again.
  Discard();
  path_ = path;
  if (path == "-") {
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    fd_ = 1;
    // Descriptor 1 belongs to the process, so neither Commit nor Discard closes it.
    ownsFd_ = false;
    inPlace_ = true;
    seekable_ = Seekable(fd_);
    return true;
  }
  struct stat st {};
  if (!Examine(path, &st, error)) return false;
  const bool exists = st.st_mode != 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, FIFO or socket: written where it is, never replaced.
    fd_ = ::open(path.c_str(), kInPlaceFlags);
    if (fd_ < 0) {
      error = "cannot write " + path + ": " + Reason(errno);
      return false;
    }
    ownsFd_ = true;
    inPlace_ = true;
    seekable_ = Seekable(fd_);
    return true;
  }

  // A regular file (or a new name): the file a symlink names is the one
  // replaced, so the link keeps pointing at it.
  std::error_code ec;
  fs::path target = exists ? fs::canonical(path, ec) : fs::path(path);
  // If the link cannot be resolved, the path is used as given.
  if (ec) target = path;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    const std::string candidate = TemporaryName(target, attempt);
    // Registered before the file is created, so that no interrupt can fall between its creation
    // and its registration. Removing a name that does not exist yet does no harm.
    cleanupSlot_ = RegisterTemporaryFile(candidate.c_str());
    if (cleanupSlot_ < 0) {
      error = "cannot write " + path + ": its name is too long";
      return false;
    }
    fd_ = ::open(candidate.c_str(), kCreateFlags, 0666);
    if (fd_ >= 0) {
      temp_ = candidate;
      break;
    }
    // Saved first, since the calls that follow may change errno.
    const int err = errno;
    UnregisterTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    // Only a name already taken is worth another try; other errors would come back with any name.
    if (err != EEXIST) {
      error = "cannot write " + path + ": cannot create a file in " + folder.string() + ": " + Reason(err);
      return false;
    }
  }
  if (fd_ < 0) {
    error = "cannot write " + path + ": no free temporary name in " + folder.string();
    return false;
  }
#if !defined(_WIN32)
  // The replacement keeps the old file's permissions and, where allowed, its owner.
  if (exists) {
    if (fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Not the owner's to give: the new file belongs to whoever runs this.
    }
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644. It follows
    // fchown because a change of owner can clear the set-user-ID and set-group-ID bits.
    fchmod(fd_, st.st_mode & 07777);
  }
#endif
  ownsFd_ = true;
  inPlace_ = false;
  seekable_ = true;
  target_ = target.string();
  return true;
}

// After success or failure fd_ is -1, so a second call fails with the message for an output that
// is not open.
bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + path_ + ": the output was not open";
    return false;
  }
  if (inPlace_) {
    // close can report a delayed write error, so its result counts; standard output is left open.
    const bool closed = !ownsFd_ || close(fd_) == 0;
    const int err = errno;
    fd_ = -1;
    if (!closed) {
      error = "cannot write " + path_ + ": " + Reason(err);
      return false;
    }
    return true;
  }
  // Flushing before the rename keeps the target's name from pointing at data that has not reached
  // the disk.
  const bool synced = fsync(fd_) == 0;
  int err = errno;
  const bool closed = close(fd_) == 0;
  // Keeps the first failure: the error from fsync if that failed, otherwise the one from close.
  if (synced) err = errno;
  fd_ = -1;
  if (!synced || !closed) {
    error = "cannot write " + path_ + ": " + Reason(err);
    Discard();
    return false;
  }
  std::error_code ec;
  // The rename puts the new file in place of an existing one, so until then the old content
  // remains.
  fs::rename(temp_, target_, ec);
  if (ec) {
    error = "cannot write " + path_ + ": " + ec.message();
    Discard();
    return false;
  }
  // Forgetting the old name stops the destructor from trying to remove it.
  temp_.clear();
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
  return true;
}

// Every early return leaves the file uncommitted, and the destructor of `file` then discards the
// temporary one.
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A single call may write less than asked, hence the loop. The cap keeps the count within
    // unsigned: 2.5 GiB takes at least three calls.
    const auto n = write(file.fd(), bytes, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
    if (n < 0 && errno == EINTR) continue;
    // Zero is treated as an error too, since retrying without progress could loop forever.
    if (n <= 0) {
      error = "cannot write " + path + ": " + Reason(errno);
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return file.Commit(error);
}

bool SameFile(const std::string& input, const std::string& output) {
#if defined(_WIN32)
  if (input == "-" || output == "-") return false;
  std::error_code ec;
  return fs::exists(input, ec) && fs::exists(output, ec) && fs::equivalent(input, output, ec);
#else
  struct stat a {}, b {};
  // "-" is looked up through descriptors 0 and 1, so a shell redirection to the file being read is
  // also noticed. Equal device and inode numbers identify one file under different names, and a
  // missing file matches nothing.
  const bool haveA = input == "-" ? fstat(0, &a) == 0 : stat(input.c_str(), &a) == 0;
  const bool haveB = output == "-" ? fstat(1, &b) == 0 : stat(output.c_str(), &b) == 0;
  // Only a regular file can be harmed by writing it while it is read.
  return haveA && haveB && S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}
