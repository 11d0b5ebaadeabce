// The host's side of one effect instance: answers every callback code the
// effect sends, keeps the saved settings as the byte sequence of its code-13
// transfers, hands a stored sequence back through code 14, and records every
// call it received.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "module/zev_effect.h"
#include "tools/quorel-host/settings/settings_exchange.h"

struct HostCall {
  int code;
  int a;
  intptr_t b;
};

class HostSession {
 public:
  HostSession(int32_t blockLength, int32_t sampleRateHz);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Creates the effect through the module's LoadEffect with this session
  // answering its callbacks (also those sent while it is constructed).
  // Null when the module returned null.
  ZevEffect* Create(LoadEffectFn loadEffect, int32_t valueA = 0, int32_t valueB = 0);
  // Same with any maker of an effect given the callback (an effect class
  // linked into a test). The effect must be deletable through entry 0.
  ZevEffect* CreateWith(const std::function<ZevEffect*(HostCallback)>& make);
  // Deletes the effect through entry 0.
  void Destroy();
  ZevEffect* effect() const { return effect_; }

  // The answers to code 11.
  void SetBlockLength(int32_t n) { blockLength_ = n; }
  void SetSampleRate(int32_t hz) { sampleRate_ = hz; }
  int32_t blockLength() const { return blockLength_; }
  int32_t sampleRate() const { return sampleRate_; }

  // The sequence code 14 hands out (the host's stored settings).
  void SetStoredSettings(std::vector<uint8_t> bytes) { settings_.SetStored(std::move(bytes)); }
  // The sequence the last SaveState sent through code 13.
  const std::vector<uint8_t>& savedSettings() const { return settings_.saved(); }

  // Recording of calls (on by default); a long run turns it off.
  void SetRecording(bool on) { recording_ = on; }
  // Called with every call before it is answered (tests look at the effect
  // at that moment).
  void SetObserver(std::function<void(const HostCall&)> observer) { observer_ = std::move(observer); }
  // Every call received, in order.
  const std::vector<HostCall>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Codes received, in order.
  std::vector<int> Codes() const;

  // The function given to LoadEffect.
  static int QUOREL_CDECL Callback(ZevEffect* effect, int code, int a, intptr_t b);

 private:
  int Answer(int code, int a, intptr_t b);

  ZevEffect* effect_ = nullptr;
  int32_t blockLength_;
  int32_t sampleRate_;
  SettingsExchange settings_;
  std::vector<HostCall> calls_;
  bool recording_ = true;
  std::function<void(const HostCall&)> observer_;
};
