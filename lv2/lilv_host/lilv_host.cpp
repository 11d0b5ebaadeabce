/*
 * Hosts LV2 plug-ins through lilv. Make reads the port data, offers the features, instantiates the
 * plug-in and connects its control, atom and CV buffers, while RunAudio connects the audio buffers
 * anew for each block. Worker requests pass through one ring to WorkRequests, which runs on a
 * thread of its own or in DoWork, and answers return through a second ring that RunAudio drains
 * before the plug-in runs. An Instance points into the World it was made from, so the World must
 * outlive it.
 */
#include "lv2/lilv_host/lilv_host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

namespace lilv_host {

struct World::Impl {
  LilvWorld* world = nullptr;
  std::map<std::string, LV2_URID> ids;
  std::vector<std::string> names;  // names[id - 1]

  // Ids start at 1 because 0 is no valid URID in LV2: the first URI is stored as names[0] and gets
  // id 1. A URI seen before keeps its id.
  LV2_URID Map(const char* uri) {
    auto it = ids.find(uri);
    if (it != ids.end()) return it->second;
    names.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(names.size());
    ids.emplace(uri, id);
    return id;
  }
};

World::World(const std::vector<std::string>& bundleDirs) : impl_(std::make_unique<Impl>()) {
  impl_->world = lilv_world_new();
  // Without a list lilv searches its usual LV2 path and loads the specifications and plug-in
  // classes along the way. With a list nothing but the named bundles should be found, so those two
  // are loaded by hand below.
  if (bundleDirs.empty()) {
    lilv_world_load_all(impl_->world);
    return;
  }
  lilv_world_load_specifications(impl_->world);
  lilv_world_load_plugin_classes(impl_->world);
  for (const std::string& dir : bundleDirs) {
    std::string path = std::filesystem::absolute(dir).lexically_normal().string();
    // A bundle URI must end in a slash. Without it, relative URIs in the manifest would resolve
    // against the parent directory.
    if (path.empty() || path.back() != '/') path += '/';
    LilvNode* uri = lilv_new_file_uri(impl_->world, nullptr, path.c_str());
    lilv_world_load_bundle(impl_->world, uri);
    lilv_node_free(uri);
  }
}

World::~World() { lilv_world_free(impl_->world); }

namespace {

// Requests or answers of the worker: a single-producer, single-consumer
// ring of fixed-size messages, made once.
class MessageRing {
 public:
  // The counters below run freely and wrap at 2^32. As 64 divides 2^32, the index head % kSlots
  // goes on without a jump at the wrap; a slot count that is not a power of two would break this.
  static constexpr uint32_t kSlots = 64, kSlotBytes = 256;

  MessageRing() : bytes_(size_t(kSlots) * kSlotBytes) {}
  bool Push(uint32_t size, const void* data) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    // Unsigned subtraction gives the fill level even across the wrap: head 2 and tail 4294967234
    // differ by 64, which is full. A message that is too large or finds no room is not stored.
    if (size > kSlotBytes || head - tail_.load(std::memory_order_acquire) == kSlots) return false;
    sizes_[head % kSlots] = size;
    std::memcpy(bytes_.data() + size_t(head % kSlots) * kSlotBytes, data, size);
    // The release store comes after the size and the bytes are written, so a reader that sees the
    // new head through its acquire load sees the whole message too.
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Calls each(size, data) for the messages there now; those pushed
  // meanwhile (an answer to an answer) wait for the next drain.
  template <class F>
  void Drain(F&& each) {
    const uint32_t head = head_.load(std::memory_order_acquire);
    for (uint32_t tail = tail_.load(std::memory_order_relaxed); tail != head; ++tail) {
      each(sizes_[tail % kSlots], bytes_.data() + size_t(tail % kSlots) * kSlotBytes);
      // The slot is given back after each() returns, so the producer cannot overwrite the bytes
      // while they are being read.
      tail_.store(tail + 1, std::memory_order_release);
    }
  }
  bool Empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t sizes_[kSlots] = {};
  std::atomic<uint32_t> head_{0}, tail_{0};
};

constexpr uint32_t kAtomCapacity = 1 << 16;  // fil4 asks for 16 kB of notifications

}  // namespace

// The features, the options and the connected ports hold addresses inside this object or its
// vectors. It therefore stays at one place on the heap, and Make hands over the pointer, never a
// copy.
struct Instance::Impl {
  World::Impl* world = nullptr;
  const LilvPlugin* plugin = nullptr;
  LilvInstance* instance = nullptr;
  std::vector<PortInfo> ports;
  // The plug-in reads and writes these elements directly, so the vector must not be resized once
  // the ports are connected.
  std::vector<float> controls;              // by port index
  std::vector<uint32_t> audioIn, audioOut;  // port indices
  std::vector<std::vector<uint64_t>> atoms;  // by port index, 8-byte aligned
  // By port index: maxBlock samples for a CV port, empty for the others.
  std::vector<std::vector<float>> cv;
  uint32_t maxBlock = 0;
  bool active = false;
  LV2_URID sequenceType = 0, chunkType = 0;  // mapped once: RunAudio allocates nothing

  LV2_URID_Map map{};
  LV2_URID_Unmap unmap{};
  LV2_Worker_Schedule schedule{};
  const LV2_Worker_Interface* worker = nullptr;
  // The plug-in's schedule call writes requests and the worker side reads them; the worker side
  // writes answers and RunAudio reads them. Each ring thus has one writer and one reader.
  MessageRing requests, answers;
  WorkerMode mode = WorkerMode::NotOffered;
  std::thread workerThread;
  std::atomic<bool> stopWorker{false};

  void WorkRequests();
  // The options array points at these values, so they are members rather than locals of Make.
  float rateValue = 0;
  int32_t minBlock = 1, maxBlockValue = 0, nominalBlock = 0;
  std::vector<LV2_Options_Option> options;
  LV2_Feature mapFeature{}, unmapFeature{}, optionsFeature{}, boundedFeature{}, scheduleFeature{};
  std::vector<const LV2_Feature*> features;

  const PortInfo* Find(std::string_view symbol) const {
    for (const PortInfo& p : ports)
      if (p.symbol == symbol) return &p;
    return nullptr;
  }

  // Needed before each run, since the plug-in overwrites the header of an output sequence with the
  // size it wrote.
  void ResetAtomPorts() {
    for (const PortInfo& p : ports) {
      if (!p.atom) continue;
      auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atoms[p.index].data());
      if (p.input) {
        seq->atom.type = sequenceType;
        // The size leaves out the atom header itself, so the body alone means a sequence without
        // events.
        seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
        seq->body.unit = 0;
        seq->body.pad = 0;
      } else {
        // For an output, a chunk's size tells the plug-in how much room it has after the header:
        // 65536 - 8 = 65528 bytes.
        seq->atom.type = chunkType;
        seq->atom.size = kAtomCapacity - sizeof(LV2_Atom);
      }
    }
  }
};

Instance::Instance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Instance::~Instance() {
  // The thread may be inside the plug-in's work(), so it is joined before the instance is
  // deactivated and freed. It looks at the flag between drains, so a drain already under way is
  // finished first.
  if (impl_->workerThread.joinable()) {
    impl_->stopWorker.store(true);
    impl_->workerThread.join();
  }
  if (impl_->instance) {
    if (impl_->active) lilv_instance_deactivate(impl_->instance);
    lilv_instance_free(impl_->instance);
  }
}

namespace {

std::string NodeText(const LilvNode* n) { return n ? lilv_node_as_string(n) : ""; }

// The first value of `predicate` for the port, as text.
std::string PortValue(LilvWorld* w, const LilvPlugin* plugin, const LilvPort* port, const char* predicate) {
  LilvNode* pred = lilv_new_uri(w, predicate);
  LilvNode* value = lilv_port_get(plugin, port, pred);
  // The text is copied before its node is freed. A port without the property gives null and so an
  // empty string.
  std::string text = NodeText(value);
  lilv_node_free(value);
  lilv_node_free(pred);
  return text;
}

LV2_URID MapUri(LV2_URID_Map_Handle h, const char* uri) { return static_cast<World::Impl*>(h)->Map(uri); }

const char* UnmapUri(LV2_URID_Unmap_Handle h, LV2_URID id) {
  auto* w = static_cast<World::Impl*>(h);
  // Id 0 and ids that were never handed out give null.
  return id >= 1 && id <= w->names.size() ? w->names[id - 1].c_str() : nullptr;
}

LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle h, uint32_t size, const void* data) {
  // The plug-in calls this from run(), so it does no more than copy the message into the ring. A
  // full ring or a message over 256 bytes is reported as no space, and the request is not queued.
  return static_cast<Instance::Impl*>(h)->requests.Push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

LV2_Worker_Status Respond(LV2_Worker_Respond_Handle h, uint32_t size, const void* data) {
  // The plug-in calls this from inside work(), so the answer is in its ring before the request is
  // taken off the other one.
  return static_cast<Instance::Impl*>(h)->answers.Push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

}  // namespace

// A failing step sets error and returns null. The worker thread starts last, when everything it
// reads is in place.
std::unique_ptr<Instance> Instance::Make(World& world, std::string_view uri, double rate, uint32_t maxBlock,
                                         WorkerMode worker, std::string& error) {
  World::Impl& w = world.impl();
  auto impl = std::make_unique<Impl>();
  impl->world = &w;
  impl->maxBlock = maxBlock;
  impl->sequenceType = w.Map(LV2_ATOM__Sequence);
  impl->chunkType = w.Map(LV2_ATOM__Chunk);
  LilvNode* uriNode = lilv_new_uri(w.world, std::string(uri).c_str());
  impl->plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), uriNode);
  lilv_node_free(uriNode);
  if (!impl->plugin) {
    error = "no plug-in " + std::string(uri);
    return nullptr;
  }
  const LilvPlugin* plugin = impl->plugin;

  // Ports.
  LilvNode* inputClass = lilv_new_uri(w.world, LV2_CORE__InputPort);
  LilvNode* audioClass = lilv_new_uri(w.world, LV2_CORE__AudioPort);
  LilvNode* controlClass = lilv_new_uri(w.world, LV2_CORE__ControlPort);
  LilvNode* atomClass = lilv_new_uri(w.world, LV2_ATOM__AtomPort);
  LilvNode* cvClass = lilv_new_uri(w.world, LV2_CORE__CVPort);
  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  std::vector<float> mins(count), maxs(count), defs(count);
  // lilv writes NaN for a limit or default that the port does not declare; the has flags below
  // rest on that.
  lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
  // These three get one element per port, so a port index works without translation.
  impl->controls.assign(count, 0.0f);
  impl->atoms.resize(count);
  impl->cv.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    PortInfo p;
    p.index = i;
    p.symbol = NodeText(lilv_port_get_symbol(plugin, port));
    // The name comes as a new node that has to be freed here, while the symbol's node stays with
    // the port.
    LilvNode* name = lilv_port_get_name(plugin, port);
    p.name = NodeText(name);
    lilv_node_free(name);
    p.input = lilv_port_is_a(plugin, port, inputClass);
    p.audio = lilv_port_is_a(plugin, port, audioClass);
    p.control = lilv_port_is_a(plugin, port, controlClass);
    p.atom = lilv_port_is_a(plugin, port, atomClass);
    p.cv = lilv_port_is_a(plugin, port, cvClass);
    p.hasMinimum = !std::isnan(mins[i]);
    p.hasMaximum = !std::isnan(maxs[i]);
    p.hasDefault = !std::isnan(defs[i]);
    p.minimum = mins[i];
    p.maximum = maxs[i];
    p.defaultValue = defs[i];
    LilvNodes* props = lilv_port_get_properties(plugin, port);
    LILV_FOREACH(nodes, it, props) p.properties.push_back(NodeText(lilv_nodes_get(props, it)));
    lilv_nodes_free(props);
    p.unit = PortValue(w.world, plugin, port, "http://lv2plug.in/ns/extensions/units#unit");
    p.designation = PortValue(w.world, plugin, port, LV2_CORE__designation);
    // The start value falls back from the default to the minimum to 0: a port with no default and
    // a minimum of 20 starts at 20.
    if (p.control) impl->controls[i] = p.hasDefault ? p.defaultValue : (p.hasMinimum ? p.minimum : 0.0f);
    // Indices are added in port order, so in[k] in RunAudio belongs to the k-th audio input,
    // whatever ports lie between.
    if (p.audio) (p.input ? impl->audioIn : impl->audioOut).push_back(i);
    // 65536 / 8 gives 8192 elements, that is kAtomCapacity bytes.
    if (p.atom) impl->atoms[i].assign(kAtomCapacity / sizeof(uint64_t), 0);
    if (p.cv) impl->cv[i].assign(maxBlock, 0.0f);
    impl->ports.push_back(std::move(p));
  }
  for (LilvNode* n : {inputClass, audioClass, controlClass, atomClass, cvClass}) lilv_node_free(n);

  // Features.
  impl->map = {&w, MapUri};
  impl->unmap = {&w, UnmapUri};
  // The handle is the Impl itself, through which ScheduleWork finds the requests ring.
  impl->schedule = {impl.get(), ScheduleWork};
  impl->rateValue = static_cast<float>(rate);
  impl->maxBlockValue = static_cast<int32_t>(maxBlock);
  impl->nominalBlock = static_cast<int32_t>(maxBlock);
  const LV2_URID floatType = w.Map(LV2_ATOM__Float), intType = w.Map(LV2_ATOM__Int);
  // The plug-in finds each value by its mapped key and reads it through the pointer. The entry of
  // zeros ends the array.
  impl->options = {
      {LV2_OPTIONS_INSTANCE, 0, w.Map(LV2_PARAMETERS__sampleRate), sizeof(float), floatType, &impl->rateValue},
      {LV2_OPTIONS_INSTANCE, 0, w.Map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &impl->minBlock},
      {LV2_OPTIONS_INSTANCE, 0, w.Map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
       &impl->maxBlockValue},
      {LV2_OPTIONS_INSTANCE, 0, w.Map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType,
       &impl->nominalBlock},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  impl->mapFeature = {LV2_URID__map, &impl->map};
  impl->unmapFeature = {LV2_URID__unmap, &impl->unmap};
  impl->optionsFeature = {LV2_OPTIONS__options, impl->options.data()};
  impl->boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
  impl->scheduleFeature = {LV2_WORKER__schedule, &impl->schedule};
  impl->features = {&impl->mapFeature, &impl->unmapFeature, &impl->optionsFeature, &impl->boundedFeature};
  impl->mode = worker;
  if (worker != WorkerMode::NotOffered) impl->features.push_back(&impl->scheduleFeature);
  // LV2 ends the feature list with a null pointer, which is why the search below tests f before it
  // reads the URI.
  impl->features.push_back(nullptr);

  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  LILV_FOREACH(nodes, it, required) {
    const std::string need = NodeText(lilv_nodes_get(required, it));
    // This feature carries no data for the host to pass, so it counts as present although it is
    // not in the list.
    bool have = need == LV2_CORE__hardRTCapable;
    for (const LV2_Feature* f : impl->features) have = have || (f && need == f->URI);
    if (!have) {
      error = std::string(uri) + " needs " + need;
      lilv_nodes_free(required);
      return nullptr;
    }
  }
  lilv_nodes_free(required);

  impl->instance = lilv_plugin_instantiate(plugin, rate, impl->features.data());
  if (!impl->instance) {
    error = std::string(uri) + " did not instantiate";
    return nullptr;
  }
  // Without the schedule feature the interface is not asked for: worker stays null, and that turns
  // off each later worker step.
  if (worker != WorkerMode::NotOffered)
    impl->worker =
        static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(impl->instance, LV2_WORKER__interface));
  // Audio ports are left out because their buffers arrive with each RunAudio call.
  for (const PortInfo& p : impl->ports) {
    if (p.control) lilv_instance_connect_port(impl->instance, p.index, &impl->controls[p.index]);
    if (p.atom) lilv_instance_connect_port(impl->instance, p.index, impl->atoms[p.index].data());
    if (p.cv) lilv_instance_connect_port(impl->instance, p.index, impl->cv[p.index].data());
  }
  if (impl->worker && worker == WorkerMode::OwnThread) {
    // The thread gets the plain pointer because impl is moved into the Instance below; the object
    // it points to stays where it is.
    Impl* w = impl.get();
    w->workerThread = std::thread([w] {
      while (!w->stopWorker.load()) {
        // Polling spares ScheduleWork a lock or a wake-up call on the audio thread. The price is a
        // delay of about 50 microseconds or more before an idle worker notices a request.
        if (w->requests.Empty())
          std::this_thread::sleep_for(std::chrono::microseconds(50));
        else
          w->WorkRequests();
      }
    });
  }
  return std::unique_ptr<Instance>(new Instance(std::move(impl)));
}

const std::vector<PortInfo>& Instance::ports() const { return impl_->ports; }
uint32_t Instance::audioInputs() const { return static_cast<uint32_t>(impl_->audioIn.size()); }
uint32_t Instance::audioOutputs() const { return static_cast<uint32_t>(impl_->audioOut.size()); }

bool Instance::SetControl(std::string_view symbol, float value) {
  const PortInfo* p = impl_->Find(symbol);
  // False for an unknown symbol, an output or a port that is no control. An accepted value is
  // stored as given, without a clamp to the port's range.
  if (!p || !p->control || !p->input) return false;
  impl_->controls[p->index] = value;
  return true;
}

float Instance::Control(std::string_view symbol) const {
  const PortInfo* p = impl_->Find(symbol);
  // Output controls can be read here as well, with the value the plug-in last wrote. NaN means
  // that there is no such control port.
  return p && p->control ? impl_->controls[p->index] : std::numeric_limits<float>::quiet_NaN();
}

void Instance::Activate() {
  // LV2 wants activate and deactivate in turn, so a repeated call does nothing.
  if (impl_->active) return;
  lilv_instance_activate(impl_->instance);
  impl_->active = true;
}

void Instance::Deactivate() {
  if (!impl_->active) return;
  lilv_instance_deactivate(impl_->instance);
  impl_->active = false;
}

// in and out must hold a pointer for each audio port, and frames may be at most maxBlock, since
// the CV buffers hold no more.
void Instance::RunAudio(const float* const* in, float* const* out, uint32_t frames) {
  Impl& s = *impl_;
  LV2_Handle handle = lilv_instance_get_handle(s.instance);
  // Answers are delivered on the thread that calls run and before it, so the block that follows
  // can already use them.
  if (s.worker && s.worker->work_response)
    s.answers.Drain([&](uint32_t size, const void* data) { s.worker->work_response(handle, size, data); });
  for (size_t k = 0; k < s.audioIn.size(); ++k)
    lilv_instance_connect_port(s.instance, s.audioIn[k], const_cast<float*>(in[k]));
  for (size_t k = 0; k < s.audioOut.size(); ++k) lilv_instance_connect_port(s.instance, s.audioOut[k], out[k]);
  s.ResetAtomPorts();
  lilv_instance_run(s.instance, frames);
  // Comes last, after the answers and the run of this cycle, as the worker extension asks.
  if (s.worker && s.worker->end_run) s.worker->end_run(handle);
}

void Instance::Impl::WorkRequests() {
  LV2_Handle handle = lilv_instance_get_handle(instance);
  // Passing this lets Respond find the answers ring. The status that work() returns is not used.
  requests.Drain([&](uint32_t size, const void* data) { worker->work(handle, Respond, this, size, data); });
}

void Instance::DoWork() {
  // With OwnThread the worker thread already reads the requests ring, and a second reader would
  // break its single-consumer rule. Answers made here wait until the next RunAudio.
  if (impl_->worker && impl_->mode == WorkerMode::Offered) impl_->WorkRequests();
}

// A request leaves the ring only once it has been worked and its answer
// pushed (Drain advances the tail after each), so an empty ring means every
// request so far is answered; a flag the worker set while it polls would
// read busy at random moments.
bool Instance::WorkDone() const { return impl_->requests.Empty(); }

}  // namespace lilv_host
