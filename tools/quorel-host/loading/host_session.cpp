/*
 * Routes the callbacks of an effect to the session that owns it. A callback carries only the
 * effect's address, so a map shared by the sessions finds the owner, and g_creating stands in
 * while the address is not yet known. CreateWith fills the map and Destroy clears it. Neither is
 * locked, so sessions must be created, called back and destroyed on one thread.
 */
#include "tools/quorel-host/loading/host_session.h"

#include <map>

namespace {

// Sessions by effect; the session being created answers the calls an effect
// sends before LoadEffect has returned its address.
std::map<const ZevEffect*, HostSession*>& Sessions() {
  static std::map<const ZevEffect*, HostSession*> sessions;
  return sessions;
}
HostSession* g_creating = nullptr;

}  // namespace

HostSession::HostSession(int32_t blockLength, int32_t sampleRateHz)
    : blockLength_(blockLength), sampleRate_(sampleRateHz) {}

HostSession::~HostSession() { Destroy(); }

ZevEffect* HostSession::Create(LoadEffectFn loadEffect, int32_t valueA, int32_t valueB) {
  return CreateWith([&](HostCallback cb) { return loadEffect(cb, valueA, valueB); });
}

ZevEffect* HostSession::CreateWith(const std::function<ZevEffect*(HostCallback)>& make) {
  Destroy();
  // Kept so that a session created from inside another's maker hands the role back to the outer
  // one.
  HostSession* previous = g_creating;
  g_creating = this;
  ZevEffect* effect = nullptr;
  try {
    effect = make(&HostSession::Callback);
  } catch (...) {
    // Otherwise a throwing maker would leave g_creating on this session, and later calls from
    // unknown effects would land here.
    g_creating = previous;
    throw;
  }
  g_creating = previous;
  // Forget the address the construction used in case the module gave up.
  for (auto it = Sessions().begin(); it != Sessions().end();) {
    if (it->second == this) it = Sessions().erase(it); else ++it;
  }
  effect_ = effect;
  if (effect_) Sessions()[effect_] = this;
  return effect_;
}

void HostSession::Destroy() {
  if (!effect_) return;
  ZevEffect* effect = effect_;
  // The map entry outlives this call, so callbacks sent during deletion still reach the session;
  // erased first, they would get 0.
  effect->DeletingDestructor(1);
  Sessions().erase(effect);
  effect_ = nullptr;
}

std::vector<int> HostSession::Codes() const {
  std::vector<int> codes;
  codes.reserve(calls_.size());
  for (const HostCall& c : calls_) codes.push_back(c.code);
  return codes;
}

int QUOREL_CDECL HostSession::Callback(ZevEffect* effect, int code, int a, intptr_t b) {
  auto it = Sessions().find(effect);
  HostSession* session = nullptr;
  if (it != Sessions().end()) {
    session = it->second;
  } else if (g_creating) {
    session = g_creating;
    // Later calls from the same address now take the map path, even after g_creating has moved on.
    Sessions()[effect] = session;
  }
  return session ? session->Answer(code, a, b) : 0;
}

int HostSession::Answer(int code, int a, intptr_t b) {
  if (recording_) calls_.push_back(HostCall{code, a, b});
  if (observer_) observer_(HostCall{code, a, b});
  switch (code) {
    case hostcode::Query:
      if (a == hostquery::BlockLength) return blockLength_;
      if (a == hostquery::SampleRate) return sampleRate_;
      return 0;
    case hostcode::BeginSave:
      settings_.BeginSave();
      return 0;
    case hostcode::SaveField:
      // `a` is a byte count and `b` an address; without the sign test, -1 would turn into a huge
      // size_t.
      if (a > 0 && b) settings_.Save(reinterpret_cast<const uint8_t*>(b), static_cast<size_t>(a));
      return 0;
    case hostcode::BeginLoad:
      settings_.BeginLoad();
      return 0;
    case hostcode::LoadField:
      if (a > 0 && b) settings_.Load(reinterpret_cast<uint8_t*>(b), static_cast<size_t>(a));
      return 0;
    default:
      return 0;  // 2, 3, 129, 130, 131, 132: noted, nothing to answer
  }
}
