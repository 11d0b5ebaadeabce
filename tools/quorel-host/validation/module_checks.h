// The checks `quorel-host validate` runs on a module of this boundary, each
// judging into an Outcome: the exports, many instances, a block length at a
// rate, a loaded boost that filters, save and load, null data pointers
// (module_checks.cpp); bypass switched and a storm of changes while another
// thread processes (threaded_checks.cpp).
#pragma once

#include <cstdint>

#include "tools/quorel-host/validation/check_harness.h"

namespace validation {

void CheckInfo(Outcome& o, const ModuleLoader& module);
void CheckInstances(Outcome& o, LoadEffectFn load);
// A new instance built with block length n at `rate`, a boost loaded, a few
// blocks, then a change to the length `next`.
void CheckBlockAndRate(Outcome& o, LoadEffectFn load, int32_t rate, int32_t n, int32_t next);
// A loaded boost of `type` raises a sine at f0 by G and passes one far away.
void CheckBoostFilters(Outcome& o, LoadEffectFn load, int32_t type);
void CheckSaveLoad(Outcome& o, LoadEffectFn load);
void CheckNullPointers(Outcome& o, LoadEffectFn load);
// Both run for about `seconds`.
void CheckBypassWhileProcessing(Outcome& o, LoadEffectFn load, double seconds);
void CheckStorm(Outcome& o, LoadEffectFn load, double seconds);

}  // namespace validation
