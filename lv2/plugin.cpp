// The LV2 entry points of both plug-ins: ports, activation, run() and the
// worker that designs a changed band away from the audio thread.
//
// run() reads the ports; when the band differs from the last one asked for
// and no design is under way, it reserves a free filter slot and schedules
// its design on the host's worker. The answer comes back to the audio
// thread, which offers a good design to the processor (which fades to it)
// or releases the slot, and sets `status`. A host that offers no worker
// (lv2apply, say: not a real-time host) gets the design made in run()
// itself, which then allocates the design's cascade when a port changes.
#include <lv2/core/lv2.h>
#include <lv2/worker/worker.h>

#include <cstring>
#include <memory>
#include <new>

#include "lv2/band_design.h"
#include "lv2/band_processor.h"
#include "lv2/ports.h"

namespace quorel_lv2 {
namespace {

struct DesignRequest {
  int32_t slot;
  BandSettings band;
};

struct DesignAnswer {
  int32_t slot;
  int32_t status;
};

struct Instance {
  const Layout* layout = nullptr;
  double rate = 0;
  const float* in[2] = {};
  float* out[2] = {};
  const float* controls[kControlCount] = {};
  float* status = nullptr;

  const LV2_Worker_Schedule* schedule = nullptr;  // null when the host offers no worker
  std::unique_ptr<BandProcessor> processor;

  BandSettings asked;           // the band last designed or scheduled
  bool askedValid = false;
  bool designing = false;       // a request is with the worker
  float statusValue = static_cast<float>(BandStatus::AsAsked);
};

float ControlValue(const Instance& s, Control c) {
  const float* p = s.controls[static_cast<uint32_t>(c)];
  return p ? *p : static_cast<float>(kControls[static_cast<uint32_t>(c)].defaultValue);
}

BandSettings ReadBand(const Instance& s) {
  return {ControlValue(s, Control::Type), ControlValue(s, Control::Order), ControlValue(s, Control::F0),
          ControlValue(s, Control::Df),   ControlValue(s, Control::G),     ControlValue(s, Control::Gb),
          ControlValue(s, Control::Gs)};
}

// Designs `band` into a reserved slot on this thread; true when it is good.
bool DesignHere(Instance& s, const BandSettings& band, int slot) {
  const BandStatus st = DesignInto(band, s.rate, s.processor->Slot(slot));
  s.statusValue = static_cast<float>(st);
  s.asked = band;
  s.askedValid = true;
  return st == BandStatus::AsAsked;
}

LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const* features) {
  const Layout* layout = std::strcmp(descriptor->URI, kStereo.uri.data()) == 0 ? &kStereo : &kMono;
  std::unique_ptr<Instance> s;
  try {
    s = std::make_unique<Instance>();
    s->processor = BandProcessor::Make(layout->channels, rate);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!s->processor) return nullptr;
  s->layout = layout;
  s->rate = rate;
  for (int i = 0; features && features[i]; ++i)
    if (std::strcmp(features[i]->URI, LV2_WORKER__schedule) == 0)
      s->schedule = static_cast<const LV2_Worker_Schedule*>(features[i]->data);
  return s.release();
}

void ConnectPort(LV2_Handle h, uint32_t port, void* data) {
  Instance& s = *static_cast<Instance*>(h);
  const Layout& l = *s.layout;
  auto* p = static_cast<float*>(data);
  if (port < l.channels) {
    s.in[port] = p;
  } else if (port < l.audioCount()) {
    s.out[port - l.channels] = p;
  } else if (port < l.portCount()) {
    const uint32_t c = port - l.audioCount();
    if (c == static_cast<uint32_t>(Control::Status))
      s.status = p;
    else
      s.controls[c] = p;
  }
}

// The band of the ports (their defaults where unconnected) plays from the
// first sample, designed here: activation is outside the audio path.
void Activate(LV2_Handle h) {
  Instance& s = *static_cast<Instance*>(h);
  s.processor->Reset();
  s.processor->SetEnabled(ControlValue(s, Control::Bypass) > 0);
  const int slot = s.processor->Reserve();
  if (slot < 0) return;  // every slot is with the worker: its answer installs a band
  if (DesignHere(s, ReadBand(s), slot))
    s.processor->Start(slot);
  else
    s.processor->Release(slot);
}

void Run(LV2_Handle h, uint32_t frames) {
  Instance& s = *static_cast<Instance*>(h);
  const BandSettings band = ReadBand(s);
  if (!s.designing && !(s.askedValid && SameBits(band, s.asked))) {
    const int slot = s.processor->Reserve();
    if (slot >= 0) {
      if (s.schedule) {
        const DesignRequest request{slot, band};
        if (s.schedule->schedule_work(s.schedule->handle, sizeof request, &request) == LV2_WORKER_SUCCESS) {
          s.designing = true;
          s.asked = band;
          s.askedValid = true;
        } else {
          s.processor->Release(slot);  // the worker is full: asked again next block
        }
      } else if (DesignHere(s, band, slot)) {
        s.processor->Offer(slot);
      } else {
        s.processor->Release(slot);
      }
    }
  }
  s.processor->SetEnabled(ControlValue(s, Control::Bypass) > 0);
  if (s.in[0] && s.out[0] && (s.layout->channels == 1 || (s.in[1] && s.out[1])))
    s.processor->Process(s.in, s.out, frames);
  if (s.status) *s.status = s.statusValue;
}

void Cleanup(LV2_Handle h) { delete static_cast<Instance*>(h); }

// Worker thread: designs into the slot the request names, which the audio
// thread leaves alone until the answer comes back.
LV2_Worker_Status Work(LV2_Handle h, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                       uint32_t size, const void* data) {
  Instance& s = *static_cast<Instance*>(h);
  if (size != sizeof(DesignRequest)) return LV2_WORKER_ERR_UNKNOWN;
  DesignRequest request;
  std::memcpy(&request, data, sizeof request);
  if (request.slot < 0 || request.slot >= BandProcessor::kSlots) return LV2_WORKER_ERR_UNKNOWN;
  const BandStatus st = DesignInto(request.band, s.rate, s.processor->Slot(request.slot));
  const DesignAnswer answer{request.slot, static_cast<int32_t>(st)};
  return respond(handle, sizeof answer, &answer);
}

// Audio thread: the worker's answer.
LV2_Worker_Status WorkResponse(LV2_Handle h, uint32_t size, const void* data) {
  Instance& s = *static_cast<Instance*>(h);
  if (size != sizeof(DesignAnswer)) return LV2_WORKER_ERR_UNKNOWN;
  DesignAnswer answer;
  std::memcpy(&answer, data, sizeof answer);
  if (answer.slot < 0 || answer.slot >= BandProcessor::kSlots) return LV2_WORKER_ERR_UNKNOWN;
  s.designing = false;
  s.statusValue = static_cast<float>(answer.status);
  if (answer.status == static_cast<int32_t>(BandStatus::AsAsked))
    s.processor->Offer(answer.slot);
  else
    s.processor->Release(answer.slot);
  return LV2_WORKER_SUCCESS;
}

const LV2_Worker_Interface kWorker = {Work, WorkResponse, nullptr};

const void* ExtensionData(const char* uri) {
  return std::strcmp(uri, LV2_WORKER__interface) == 0 ? &kWorker : nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {kMono.uri.data(), Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData},
    {kStereo.uri.data(), Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData},
};

}  // namespace
}  // namespace quorel_lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index < 2 ? &quorel_lv2::kDescriptors[index] : nullptr;
}
