// The band's response as data files: one row per frequency with the
// frequency in Hz, the magnitude in dB, the phase in degrees and the group
// delay in samples. Numbers in their shortest form that reads back to the
// same double, without the locale.
#pragma once

#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "engine/band_spec.h"

// A header line "hz,db,degrees,samples", then the rows.
std::string ResponseCsv(const std::vector<ResponseRow>& rows);

// One JSON object: the band ("type", "order", "rate_hz", "f0_hz", "df_hz",
// "g_db", "gb_db", "gs_db" for elliptic, "g0_db") and "rows", an array of
// {"hz", "db", "degrees", "samples"}; a value that is not finite is null.
std::string ResponseJson(const BandSpec& spec, const std::vector<ResponseRow>& rows);
