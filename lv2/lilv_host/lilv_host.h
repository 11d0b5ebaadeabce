// A small LV2 host on lilv, for tests and benchmarks: it loads a plug-in by
// URI from the bundles it is given (or the system's), offers the URID map,
// the options (rate, block lengths) and, when asked, the worker, connects
// every port (controls to values of its own, atom sequence ports to empty
// sequences, CV ports to silence) and runs blocks of the caller's audio.
//
// The worker runs deferred on the calling thread (requests scheduled during
// a block are worked after it, and their answers reach the plug-in before
// the next block: work_response, then run, then end_run; so RunAudio makes
// only the calls an audio thread makes, and a test can watch just those),
// or on a thread of its own as real-time hosts run it. Requests and answers
// pass through fixed rings: the audio side allocates and locks nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lilv_host {

class World {
 public:
  // Loads the bundles in `bundleDirs` only, or every installed one when it
  // is empty.
  explicit World(const std::vector<std::string>& bundleDirs = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

enum class WorkerMode {
  Offered,     // deferred on the calling thread (DoWork)
  OwnThread,   // on a thread of its own, concurrently with RunAudio
  NotOffered,  // the schedule feature is not offered
};

// One port as the plug-in's data describes it.
struct PortInfo {
  uint32_t index = 0;
  std::string symbol, name;
  bool input = false, audio = false, control = false, atom = false, cv = false;
  float minimum = 0, maximum = 0, defaultValue = 0;
  bool hasMinimum = false, hasMaximum = false, hasDefault = false;
  std::vector<std::string> properties;  // lv2:portProperty URIs
  std::string unit;                     // units:unit URI, empty when none
  std::string designation;              // lv2:designation URI, empty when none
};

class Instance {
 public:
  // Null with a reason in `error` when the plug-in is unknown, needs a
  // feature this host lacks, or fails to instantiate.
  static std::unique_ptr<Instance> Make(World& world, std::string_view uri, double rate, uint32_t maxBlock,
                                        WorkerMode worker, std::string& error);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const std::vector<PortInfo>& ports() const;
  uint32_t audioInputs() const;
  uint32_t audioOutputs() const;

  // Sets an input control; false when the plug-in has none of that symbol.
  bool SetControl(std::string_view symbol, float value);
  // The value of a control port (input or output); NaN when there is none.
  float Control(std::string_view symbol) const;

  void Activate();
  void Deactivate();

  // One block: in[k] and out[k] for the k-th audio input and output, at
  // most maxBlock frames. RunAudio delivers the worker's answers, runs the
  // block and ends it; DoWork works the requests scheduled meanwhile. Run
  // does both.
  void RunAudio(const float* const* in, float* const* out, uint32_t frames);
  void DoWork();
  // OwnThread: whether every request scheduled so far has been worked and
  // answered (the answers reach the plug-in with the next RunAudio).
  bool WorkDone() const;
  void Run(const float* const* in, float* const* out, uint32_t frames) {
    RunAudio(in, out, frames);
    DoWork();
  }

  struct Impl;

 private:
  explicit Instance(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lilv_host
