/*
 * Accepts a record only when CheckRunnable finds no error at rec.w0.
 */
#include "effect/band_record.h"

#include "engine/design_band.h"

bool IsRunnable(const BandRecord& rec, int32_t rows) {
  return CheckRunnable(rec.cascade(), rows, rec.w0) == DesignError::None;
}
