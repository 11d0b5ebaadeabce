// Hands an immutable object from the thread that makes it (the dialog or
// the host's calling thread) to the audio thread without a lock, an
// allocation or a wait on the audio side.
//
// The writer publishes a new object with one atomic exchange; the audio
// thread takes the current one at the start of a block and announces it in
// `inUse` until the block ends. The writer frees the object it replaced
// once the audio thread no longer announces it, so it waits at most for the
// block that is running. The audio thread's announcement is checked against
// the published pointer again, so it never uses an object the writer has
// already given up (the order of the atomic operations is sequentially
// consistent). One writer thread, one audio thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

template <class T>
class Handoff {
 public:
  Handoff() = default;
  ~Handoff() { delete published_.load(); }
  Handoff(const Handoff&) = delete;
  Handoff& operator=(const Handoff&) = delete;

  // Writer: makes `next` the object the following blocks use and frees the
  // previous one after the audio thread has let go of it.
  void Publish(std::unique_ptr<T> next) {
    T* old = published_.exchange(next.release());
    if (!old) return;
    while (inUse_.load() == old) std::this_thread::yield();
    delete old;
  }

  // Writer: the object last published (null before the first).
  const T* current() const { return published_.load(); }

  // Whether the audio thread announces an object in use right now, that is,
  // whether a Publish would wait (for checks of what the audio side holds).
  bool InUse() const { return inUse_.load() != nullptr; }

  // Audio thread, at the start of a block: the object to use until
  // Release, or null when there is none. Never waits: a writer that
  // publishes again between the two loads only makes it look once more,
  // and after a few such rounds it gives up for this block. So it can
  // fail even with one writer, but only in a storm: each failed round
  // needs a publish landing inside that round's window of a few
  // instructions between the two loads, four in a row (the writer making
  // a new object each time, or this thread pre-empted inside the windows).
  // The caller treats null as "nothing to use" for this block.
  T* Acquire() {
    for (int attempt = 0; attempt < 4; ++attempt) {
      T* p = published_.load();
      inUse_.store(p);
      if (published_.load() == p) return p;
    }
    inUse_.store(nullptr);
    return nullptr;
  }

  // Audio thread, at the end of the block.
  void Release() { inUse_.store(nullptr); }

 private:
  std::atomic<T*> published_{nullptr};
  std::atomic<T*> inUse_{nullptr};
};
