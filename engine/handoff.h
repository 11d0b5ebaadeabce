// Hands an immutable object from the thread that makes it (the dialog or
// the host's calling thread) to the audio thread without a lock, an
// allocation or a wait on the audio side.
//
// The writer publishes a new object with one atomic exchange; the audio
// thread marks its slot "taking", loads the published pointer and announces
// it in the slot until the block ends. The writer gets the object it
// replaced back once the slot shows neither "taking" nor that object, so it
// waits at most for the block that is running, and may then write into that
// object and publish it again. A take that began before the
// exchange either announces the old object (and the writer waits for it) or
// still shows "taking" (and the writer waits for the announcement); one that
// began after it loads the new object (the order of the atomic operations is
// sequentially consistent). So the audio thread's take always succeeds in
// one pass. One writer thread, one audio thread.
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

  // Writer: makes `next` the object the following blocks use and returns
  // the previous one (null before the first) once the audio thread has let
  // go of it: the audio thread never sees it again unless it is published
  // anew. A caller that does not reuse it drops it.
  std::unique_ptr<T> Publish(std::unique_ptr<T> next) {
    T* old = published_.exchange(next.release());
    if (!old) return nullptr;
    for (T* held = inUse_.load(); held == old || held == Taking(); held = inUse_.load()) std::this_thread::yield();
    return std::unique_ptr<T>(old);
  }

  // Writer: the object last published (null before the first).
  const T* current() const { return published_.load(); }

  // Whether the audio thread holds (or is taking) an object right now, that
  // is, whether a Publish would wait (for checks of what the audio side holds).
  bool InUse() const { return inUse_.load() != nullptr; }

  // Audio thread, at the start of a block: the object to use until Release,
  // or null when none has been published. Never waits and never fails.
  T* Acquire() {
    inUse_.store(Taking());
    T* p = published_.load();
    inUse_.store(p);
    return p;
  }

  // Audio thread, at the end of the block.
  void Release() { inUse_.store(nullptr); }

 private:
  // The "taking" mark: an address that is never an object, only compared.
  static T* Taking() { return reinterpret_cast<T*>(&takingMark_); }
  static inline char takingMark_ = 0;

  std::atomic<T*> published_{nullptr};
  std::atomic<T*> inUse_{nullptr};
};
