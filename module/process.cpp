// Block processing as the host calls it: the host is asked for the block
// length, then the engine runs the block (engine/block_process.h) on what
// the writer side published, the approximate impulse response on the second
// output in every mode.
#include "module/plugin.h"
#include "engine/block_process.h"
#include "engine/filter_kernel.h"

int PlugIn::Process(StreamBuffer** inputs, StreamBuffer** outputs, int32_t) {
  StreamBuffer* in = inputs[0];
  StreamBuffer* filtered = outputs[0];
  StreamBuffer* ir = outputs[1];
  // The host is asked everything before anything is held and before the
  // floating-point control changes: its answer may wait for a lock that the
  // thread publishing a new filter holds while it waits for this block's
  // hold, and its own code runs with the caller's settings.
  const int32_t n = QueryBlockLength();
  const int32_t m = mode.load();
  const bool bypassing = m == Bypassed || m == Flat;
  // The filter loop asks the host for the block length as well; the block
  // is the one the first answer gave.
  if (!bypassing && in->data && filtered->data) QueryBlockLength();

  ProcessBlock(PublishedBand{runningFilter, runningWork, runningImpulse},
               BlockBuffers{in->data, filtered->data, filtered->length, ir->data, n}, bypassing);
  return 1;
}

// The sample loop of the cascade (each row a transposed direct-form II
// section whose delays are rotating two-state elements) is the fast kernel,
// which gives the plain loop's results bit for bit (engine/filter_kernel.h).
void PlugIn::FilterBlock(const double* in, double* out, int32_t sections, double w0,
                         const double* protoDen, const double* protoNum, double* state) {
  FilterRowsFast(in, out, QueryBlockLength(), sections, w0, protoDen, protoNum, state);
}
