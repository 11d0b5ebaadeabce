// The host boundary: the effect base class a host calls through its table of
// 26 entries, the callback through which an effect asks its host, and the
// records that cross between them.
//
// The table must match what a host built by another compiler for 32-bit
// Windows expects: entries are declared in table order, none is overloaded,
// and entry 0 is a deleting destructor that takes a flags word (bit 0:
// release the memory) instead of a C++ virtual destructor, which would take
// two slots with GCC. Member functions are thiscall on that target (GCC's
// default for i686 mingw), the callback and the exports are cdecl.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define QUOREL_CDECL __attribute__((cdecl))
#else
#define QUOREL_CDECL
#endif

#if defined(_WIN32)
#define QUOREL_EXPORT
#else
#define QUOREL_EXPORT __attribute__((visibility("default")))
#endif

class ZevEffect;

// Host callback: (effect, code, first value, second value). The second value
// carries a pointer for codes 8, 9, 13 and 14, so it is pointer-sized.
typedef int(QUOREL_CDECL* HostCallback)(ZevEffect* effect, int code, int a, intptr_t b);

// Callback codes an effect sends.
namespace hostcode {
constexpr int ForwardA = 2;           // default ForwardCode2
constexpr int ForwardB = 3;           // default ForwardCode3
constexpr int BeginLoad = 8;          // LoadState, before the nine reads (0, 60-byte buffer)
constexpr int BeginSave = 9;          // SaveState, before the nine writes (0, 60-byte buffer)
constexpr int Query = 11;             // (0, 1): block length; (1, 1): sample rate in Hz
constexpr int SaveField = 13;         // (byte count, pointer to the bytes)
constexpr int LoadField = 14;         // (byte count, pointer to the destination)
constexpr int Notify129 = 129;        // NotifyHost129
constexpr int Notify130 = 130;        // NotifyHost130
constexpr int BeforeLiveUpdate = 131; // Redesign, before the live filter changes
constexpr int AfterLiveUpdate = 132;  // Redesign, after the live filter changed
}  // namespace hostcode

// Values of the code-11 query.
namespace hostquery {
constexpr int BlockLength = 0;
constexpr int SampleRate = 1;
}  // namespace hostquery

// Filled by GetInfoEffect; five 32-bit fields.
struct EffectInfo {
  int32_t inputStreams;   // 1
  int32_t outputStreams;  // 2
  int32_t hostValue;      // left as the host set it
  int32_t fourth;         // 3
  int32_t fifth;          // 1
};

// One stream's block in Process, or a stream's description in
// GetStreamFormat.
struct StreamBuffer {
  double* data;        // null when the stream carries nothing this block
  int32_t sampleType;  // 2: 64-bit IEEE floating point, one channel
  uint8_t flag;        // 0
  int32_t length;      // samples in data
  int32_t maxLength;
};

// Stream directions of GetStreamName / GetStreamFormat.
namespace streamdir {
constexpr int Input = 0;
constexpr int Output = 1;
}  // namespace streamdir

// The saved settings: nine fields sent one transfer each (codes 13 / 14),
// little-endian, 60 bytes in all.
namespace savedstate {
enum Field : int {
  Bypass = 0,  // int32: 1 ticked, 0 clear
  Gs,          // double, dB
  GB,          // double, dB
  G,           // double, dB
  N,           // int32, filter order
  F0,          // double, kHz
  Df,          // double, kHz
  Fs,          // double, kHz
  Type,        // int32, 1..4
};
constexpr int FieldCount = 9;
constexpr int FieldBytes[FieldCount] = {4, 8, 8, 8, 4, 8, 8, 8, 4};
constexpr int FieldOffsets[FieldCount] = {0, 4, 12, 20, 28, 32, 40, 48, 56};
constexpr int TotalBytes = 60;
constexpr int BufferBytes = 60;  // the buffer passed with codes 8 and 9
}  // namespace savedstate

// Length of the name buffer of GetName / GetInfoEffect, and of a stream name.
constexpr int kEffectNameBytes = 12;
constexpr int kStreamNameBytes = 14;
constexpr int32_t kEffectCode = 95;

class ZevEffect {
 public:
  ZevEffect(HostCallback cb, int32_t valueA, int32_t valueB)
      : callback(cb), flag(0), loadValueA(valueA), zeroWords{0, 0}, loadValueB(valueB), count(2) {}
  ZevEffect(const ZevEffect&) = delete;
  ZevEffect& operator=(const ZevEffect&) = delete;

  // Entry 0. Tears the object down; releases its memory when bit 0 of flags
  // is set (the memory must then come from ::operator new). Returns the
  // object's address as the host's deleting destructor does.
  virtual void* DeletingDestructor(unsigned flags) {
    this->~ZevEffect();
    if (flags & 1u) ::operator delete(this);
    return this;
  }
  virtual void GetName(char*) {}                                          // 1
  virtual void Start() {}                                                 // 2
  virtual int Process(StreamBuffer**, StreamBuffer**, int32_t) { return 1; }  // 3
  virtual void Stop() {}                                                  // 4
  virtual bool GetStreamName(int32_t, int32_t, char*) { return false; }   // 5
  virtual int NotifyHost129() { return callback(this, hostcode::Notify129, 0, 0); }  // 6
  virtual int NotifyHost130() { return callback(this, hostcode::Notify130, 0, 0); }  // 7
  virtual int ForwardCode2(int32_t a, int32_t b) {                        // 8
    return callback(this, hostcode::ForwardA, a, b);
  }
  virtual int ForwardCode3(int32_t a, int32_t b) {                        // 9
    return callback(this, hostcode::ForwardB, a, b);
  }
  virtual void Reserved10(int32_t, int32_t, int32_t) {}                   // 10
  virtual int Reserved11(int32_t, int32_t) { return 0; }                  // 11
  virtual int GetStreamFormat(int32_t, int32_t, StreamBuffer*) { return 0; }  // 12
  virtual void* GetEditorWindow() { return nullptr; }                     // 13
  virtual int Reserved14(int32_t) { return 0; }                           // 14
  virtual int Reserved15(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,  // 15
                         int32_t) {
    return 1;
  }
  virtual int Reserved16(int32_t, int32_t) { return 1; }                  // 16
  virtual void SaveState() {}                                             // 17
  virtual void LoadState() {}                                             // 18
  virtual void ChangeSampleRate(int32_t /*rateHz*/, int32_t /*selector*/) {}   // 19
  virtual void ChangeBlockLength(int32_t /*length*/, int32_t /*selector*/) {}  // 20
  virtual void Reserved21(int32_t, int32_t, int32_t) {}                   // 21
  virtual int Reserved22(int32_t, int32_t, int32_t) { return 0; }         // 22
  virtual int Reserved23(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,  // 23
                         int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 0;
  }
  virtual int Reserved24(int32_t, int32_t, int32_t, int32_t) { return 0; }  // 24
  virtual void Reserved25() {}                                            // 25

  // Base fields, at fixed offsets on the 32-bit target (after the table
  // pointer). The module fills them once and afterwards reads only callback.
  HostCallback callback;
  int32_t hostWords[3];  // not set, not read
  uint8_t flag;          // 0
  int32_t loadValueA;    // LoadEffect's second argument
  int32_t zeroWords[2];  // 0, 0
  int32_t loadValueB;    // LoadEffect's third argument
  int32_t count;         // 2

 protected:
  // Not virtual: the host destroys through entry 0 only.
  ~ZevEffect() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
// The class has virtual entries, so offsetof is conditionally supported;
// GCC supports it and computes the real layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ZevEffect, callback) == 4, "callback at 4");
static_assert(offsetof(ZevEffect, flag) == 20, "flag at 20");
static_assert(offsetof(ZevEffect, loadValueA) == 24, "loadValueA at 24");
static_assert(offsetof(ZevEffect, loadValueB) == 36, "loadValueB at 36");
static_assert(offsetof(ZevEffect, count) == 40, "count at 40");
static_assert(sizeof(ZevEffect) == 44, "base part is 44 bytes");
static_assert(sizeof(EffectInfo) == 20, "EffectInfo is five words");
static_assert(offsetof(StreamBuffer, sampleType) == 4 && offsetof(StreamBuffer, flag) == 8 &&
                  offsetof(StreamBuffer, length) == 12 && offsetof(StreamBuffer, maxLength) == 16,
              "StreamBuffer layout");
#pragma GCC diagnostic pop
#endif

// The module's exports.
extern "C" {
QUOREL_EXPORT void QUOREL_CDECL GetInfoEffect(char* name, int32_t* code, EffectInfo* info);
QUOREL_EXPORT ZevEffect* QUOREL_CDECL LoadEffect(HostCallback callback, int32_t valueA,
                                                 int32_t valueB);
}

// Function types a host uses after looking the exports up by name.
typedef void(QUOREL_CDECL* GetInfoEffectFn)(char* name, int32_t* code, EffectInfo* info);
typedef ZevEffect*(QUOREL_CDECL* LoadEffectFn)(HostCallback callback, int32_t valueA,
                                               int32_t valueB);
