// A host of the effect boundary whose answers may be asked for from any
// thread: the audio thread's Process asks for the block length while the
// control thread changes it, loads settings or redesigns. The answers to
// code 11 are atomics, the callback finds its host without a lock or an
// allocation, and the saved-settings transfers (codes 13 and 14) belong to
// the control thread, which is the only one that calls SaveState and
// LoadState. Header only: the validator and the robustness tests share it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "module/zev_effect.h"
#include "tools/quorel-host/settings/settings_exchange.h"

class ThreadedHost {
 public:
  ThreadedHost(int32_t blockLength, int32_t sampleRateHz)
      : blockLength_(blockLength), sampleRate_(sampleRateHz) {}
  ~ThreadedHost() { Destroy(); }
  ThreadedHost(const ThreadedHost&) = delete;
  ThreadedHost& operator=(const ThreadedHost&) = delete;

  // Creates the effect through LoadEffect; this host answers the calls it
  // sends while it is built, too. Null when the module gave null.
  ZevEffect* Create(LoadEffectFn loadEffect) {
    Destroy();
    ThreadedHost* previous = Creating();
    Creating() = this;
    ZevEffect* fx = loadEffect(&ThreadedHost::Callback, 0, 0);
    Creating() = previous;
    Unregister(this);  // the address seen during construction, if any
    effect_ = fx;
    if (fx) Register(fx, this);
    return fx;
  }

  // Deletes the effect through entry 0.
  void Destroy() {
    if (!effect_) return;
    ZevEffect* fx = effect_;
    effect_ = nullptr;
    fx->DeletingDestructor(1);
    Unregister(this);
  }

  ZevEffect* effect() const { return effect_; }

  void SetBlockLength(int32_t n) { blockLength_.store(n); }
  void SetSampleRate(int32_t hz) { sampleRate_.store(hz); }
  int32_t blockLength() const { return blockLength_.load(); }
  int32_t sampleRate() const { return sampleRate_.load(); }

  // What code 14 hands out, and what the last SaveState sent by code 13.
  void SetStoredSettings(const std::vector<uint8_t>& bytes) { settings_.SetStored(bytes); }
  const std::vector<uint8_t>& savedSettings() const { return settings_.saved(); }

  // Codes 131 and 132 seen, and whether one 132 followed every 131.
  int32_t liveUpdatesBegun() const { return begun_.load(); }
  int32_t liveUpdatesEnded() const { return ended_.load(); }
  bool bracketsBalanced() const { return balanced_.load(); }

  // The function given to LoadEffect.
  static int QUOREL_CDECL Callback(ZevEffect* effect, int code, int a, intptr_t b) {
    ThreadedHost* host = Find(effect);
    if (!host && Creating()) {
      host = Creating();
      Register(effect, host);
    }
    return host ? host->Answer(code, a, b) : 0;
  }

 private:
  static constexpr int kSlots = 1024;
  struct Slot {
    std::atomic<ZevEffect*> effect{nullptr};
    std::atomic<ThreadedHost*> host{nullptr};
  };
  static Slot* Slots() {
    static Slot slots[kSlots];
    return slots;
  }
  static ThreadedHost*& Creating() {
    static thread_local ThreadedHost* creating = nullptr;
    return creating;
  }
  static ThreadedHost* Find(ZevEffect* effect) {
    Slot* slots = Slots();
    for (int i = 0; i < kSlots; ++i)
      if (slots[i].effect.load(std::memory_order_acquire) == effect) return slots[i].host.load();
    return nullptr;
  }
  // Registration happens on the thread that creates and destroys effects.
  static void Register(ZevEffect* effect, ThreadedHost* host) {
    Slot* slots = Slots();
    for (int i = 0; i < kSlots; ++i) {
      ThreadedHost* empty = nullptr;
      if (slots[i].host.compare_exchange_strong(empty, host)) {
        slots[i].effect.store(effect, std::memory_order_release);
        return;
      }
    }
  }
  static void Unregister(ThreadedHost* host) {
    Slot* slots = Slots();
    for (int i = 0; i < kSlots; ++i) {
      if (slots[i].host.load() == host) {
        slots[i].effect.store(nullptr);
        slots[i].host.store(nullptr);
      }
    }
  }

  int Answer(int code, int a, intptr_t b) {
    switch (code) {
      case hostcode::Query:
        if (a == hostquery::BlockLength) return blockLength_.load();
        if (a == hostquery::SampleRate) return sampleRate_.load();
        return 0;
      case hostcode::BeginSave:
        settings_.BeginSave();
        return 0;
      case hostcode::SaveField:
        if (a > 0 && a <= 8 && b) settings_.Save(reinterpret_cast<const uint8_t*>(b), static_cast<size_t>(a));
        return 0;
      case hostcode::BeginLoad:
        settings_.BeginLoad();
        return 0;
      case hostcode::LoadField:
        if (a > 0 && a <= 8 && b) settings_.Load(reinterpret_cast<uint8_t*>(b), static_cast<size_t>(a));
        return 0;
      case hostcode::BeforeLiveUpdate:
        if (begun_.load() != ended_.load()) balanced_.store(false);
        begun_.fetch_add(1);
        return 0;
      case hostcode::AfterLiveUpdate:
        ended_.fetch_add(1);
        if (begun_.load() != ended_.load()) balanced_.store(false);
        return 0;
      default:
        return 0;
    }
  }

  ZevEffect* effect_ = nullptr;
  std::atomic<int32_t> blockLength_;
  std::atomic<int32_t> sampleRate_;
  SettingsExchange settings_;
  std::atomic<int32_t> begun_{0};
  std::atomic<int32_t> ended_{0};
  std::atomic<bool> balanced_{true};
};

// One stream's samples with guard values on both sides, so that a write
// past either end is seen afterwards.
class GuardedBuffer {
 public:
  static constexpr size_t kGuard = 64;

  explicit GuardedBuffer(size_t length) : length_(length), storage_(length + 2 * kGuard) { Reset(); }

  double* data() { return storage_.data() + kGuard; }
  const double* data() const { return storage_.data() + kGuard; }
  size_t length() const { return length_; }

  // Guards set, the samples set to a marker value.
  void Reset(double fill = kMarker) {
    std::fill(storage_.begin(), storage_.end(), kGuardValue);
    std::fill(storage_.begin() + kGuard, storage_.begin() + kGuard + length_, fill);
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (!Same(storage_[i], kGuardValue) || !Same(storage_[kGuard + length_ + i], kGuardValue)) return false;
    return true;
  }

  static constexpr double kGuardValue = -31415.926535;
  static constexpr double kMarker = -27182.818284;

 private:
  static bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  size_t length_;
  std::vector<double> storage_;
};
