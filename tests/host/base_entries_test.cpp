// The default entries of the effect base class: a class derived from it
// without overriding anything, answered by a host callback that records
// every call. This program's global allocation functions note the address
// they release last, so entry 0 can be seen releasing the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "module/zev_effect.h"

namespace {

const void* g_lastReleased = nullptr;

void* Allocate(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void Release(void* p) noexcept {
  if (!p) return;
  g_lastReleased = p;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

// Nothing overridden: every entry is the base class's.
class Bare final : public ZevEffect {
 public:
  using ZevEffect::ZevEffect;
};

struct Call {
  const ZevEffect* effect;
  int code, a;
  intptr_t b;
  bool operator==(const Call&) const = default;
};

std::vector<Call> g_calls;

// Answers every code with 1000 + code, so a forwarded answer can be told.
int QUOREL_CDECL Record(ZevEffect* effect, int code, int a, intptr_t b) {
  g_calls.push_back(Call{effect, code, a, b});
  return 1000 + code;
}

// A callback the entry sends: code, first and second value.
struct Sent {
  int code, a;
  intptr_t b;
};

// What an entry gave back, and whether the buffers it was handed kept
// their contents.
struct Outcome {
  std::optional<intptr_t> result;  // none for an entry without a result
  bool buffersKept = true;
};

Outcome None() { return {}; }
Outcome Result(intptr_t value, bool buffersKept = true) { return {value, buffersKept}; }

TEST(BaseEntries, EveryDefaultEntryDoesWhatTheBaseClassPromises) {
  constexpr char kPattern[] = "ABCDEFGHIJKLMNOPQRSTUVW";
  const StreamBuffer kFormat{nullptr, -5, 9, -6, -7};
  const auto sameFormat = [&](const StreamBuffer& f) {
    return f.data == kFormat.data && f.sampleType == kFormat.sampleType && f.flag == kFormat.flag &&
           f.length == kFormat.length && f.maxLength == kFormat.maxLength;
  };

  const struct {
    int entry;
    std::function<Outcome(ZevEffect&)> call;
    std::optional<intptr_t> result;
    std::vector<Sent> sent;  // what the host receives, in order
    bool releases = false;
  } cases[] = {
      // Entry 0 returns the object's address (the result is the offset from it).
      {0, [](ZevEffect& e) {
         return Result(reinterpret_cast<intptr_t>(e.DeletingDestructor(1)) - reinterpret_cast<intptr_t>(&e));
       }, 0, {}, true},
      {1, [&](ZevEffect& e) {
         char name[sizeof kPattern];
         std::memcpy(name, kPattern, sizeof name);
         e.GetName(name);
         return Outcome{std::nullopt, std::memcmp(name, kPattern, sizeof name) == 0};
       }, std::nullopt, {}},
      {2, [](ZevEffect& e) { e.Start(); return None(); }, std::nullopt, {}},
      {3, [&](ZevEffect& e) {
         double in[4] = {1, 2, 3, 4}, out[4] = {5, 6, 7, 8}, ir[4] = {9, 10, 11, 12};
         StreamBuffer i0{in, 2, 0, 4, 4}, o0{out, 2, 0, 4, 4}, o1{ir, 2, 0, 4, 4};
         StreamBuffer* inputs[] = {&i0};
         StreamBuffer* outputs[] = {&o0, &o1};
         const int r = e.Process(inputs, outputs, 0);
         const double wantIn[4] = {1, 2, 3, 4}, wantOut[4] = {5, 6, 7, 8}, wantIr[4] = {9, 10, 11, 12};
         return Result(r, std::memcmp(in, wantIn, sizeof in) == 0 && std::memcmp(out, wantOut, sizeof out) == 0 &&
                              std::memcmp(ir, wantIr, sizeof ir) == 0);
       }, 1, {}},
      {4, [](ZevEffect& e) { e.Stop(); return None(); }, std::nullopt, {}},
      {5, [&](ZevEffect& e) {
         char text[sizeof kPattern];
         std::memcpy(text, kPattern, sizeof text);
         const bool r = e.GetStreamName(0, 0, text);
         return Result(r, std::memcmp(text, kPattern, sizeof text) == 0);
       }, 0, {}},
      {6, [](ZevEffect& e) { return Result(e.NotifyHost129()); }, 1129, {{129, 0, 0}}},
      {7, [](ZevEffect& e) { return Result(e.NotifyHost130()); }, 1130, {{130, 0, 0}}},
      {8, [](ZevEffect& e) { return Result(e.ForwardCode2(7, 9)); }, 1002, {{2, 7, 9}}},
      {9, [](ZevEffect& e) { return Result(e.ForwardCode3(-4, 65536)); }, 1003, {{3, -4, 65536}}},
      {10, [](ZevEffect& e) { e.Reserved10(1, 2, 3); return None(); }, std::nullopt, {}},
      {11, [](ZevEffect& e) { return Result(e.Reserved11(1, 2)); }, 0, {}},
      {12, [&](ZevEffect& e) {
         StreamBuffer format = kFormat;
         const int r = e.GetStreamFormat(0, 1, &format);
         return Result(r, sameFormat(format));
       }, 0, {}},
      {13, [](ZevEffect& e) { return Result(reinterpret_cast<intptr_t>(e.GetEditorWindow())); }, 0, {}},
      {14, [](ZevEffect& e) { return Result(e.Reserved14(1)); }, 0, {}},
      {15, [](ZevEffect& e) { return Result(e.Reserved15(1, 2, 3, 4, 5, 6, 7)); }, 1, {}},
      {16, [](ZevEffect& e) { return Result(e.Reserved16(1, 2)); }, 1, {}},
      {17, [](ZevEffect& e) { e.SaveState(); return None(); }, std::nullopt, {}},
      {18, [](ZevEffect& e) { e.LoadState(); return None(); }, std::nullopt, {}},
      {19, [](ZevEffect& e) { e.ChangeSampleRate(44100, 1); return None(); }, std::nullopt, {}},
      {20, [](ZevEffect& e) { e.ChangeBlockLength(256, 1); return None(); }, std::nullopt, {}},
      {21, [](ZevEffect& e) { e.Reserved21(1, 2, 3); return None(); }, std::nullopt, {}},
      {22, [](ZevEffect& e) { return Result(e.Reserved22(1, 2, 3)); }, 0, {}},
      {23, [](ZevEffect& e) { return Result(e.Reserved23(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)); }, 0, {}},
      {24, [](ZevEffect& e) { return Result(e.Reserved24(1, 2, 3, 4)); }, 0, {}},
      {25, [](ZevEffect& e) { e.Reserved25(); return None(); }, std::nullopt, {}},
  };
  ASSERT_EQ(std::size(cases), 26u);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    ASSERT_EQ(c.entry, static_cast<int>(i)) << "cases in table order";
    Bare* fx = new Bare(&Record, 11, 22);
    g_calls.clear();
    g_lastReleased = nullptr;
    const Outcome o = c.call(*fx);
    EXPECT_EQ(o.result, c.result) << "entry " << c.entry;
    EXPECT_TRUE(o.buffersKept) << "entry " << c.entry;
    std::vector<Call> expected;
    for (const Sent& s : c.sent) expected.push_back(Call{fx, s.code, s.a, s.b});
    EXPECT_EQ(g_calls, expected) << "entry " << c.entry;
    EXPECT_EQ(g_lastReleased == fx, c.releases) << "entry " << c.entry;
    if (!c.releases) fx->DeletingDestructor(1);
  }

  // Without bit 0 of the flags, entry 0 tears the object down and keeps
  // its memory.
  alignas(Bare) unsigned char storage[sizeof(Bare)];
  Bare* placed = new (storage) Bare(&Record, 0, 0);
  g_calls.clear();
  g_lastReleased = nullptr;
  EXPECT_EQ(placed->DeletingDestructor(0), static_cast<void*>(placed));
  EXPECT_EQ(g_lastReleased, nullptr);
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
