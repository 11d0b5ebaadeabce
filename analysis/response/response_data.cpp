/*
 * Turns response rows into CSV or JSON text built up in one string. Both writers send finite
 * numbers through the same formatter, so a value reads identically in either output; they differ
 * in how they show a value that is not finite.
 */
#include "analysis/response/response_data.h"

#include <charconv>
#include <cmath>

#include "engine/band_rules.h"

namespace {

void Append(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char text[32];
  // Adding 0.0 turns -0.0 into 0, so no "-0" is written. The shortest form of a double needs at
  // most 24 characters, so 32 suffice.
  const auto r = std::to_chars(text, text + sizeof text, v + 0.0);
  out.append(text, r.ptr);
}

// The name goes out unescaped, so it must hold no quotes or backslashes.
void Field(std::string& out, const char* name, double v) {
  out += '"';
  out += name;
  out += "\": ";
  Append(out, v);
}

}  // namespace

std::string ResponseCsv(const std::vector<ResponseRow>& rows) {
  std::string out = "hz,db,degrees,samples\n";
  out.reserve(out.size() + rows.size() * 80);
  for (const ResponseRow& r : rows) {
    // A CSV cell has no null: a value that is not finite is left empty.
    for (const double v : {r.hz, r.db, r.degrees, r.samples}) {
      if (std::isfinite(v)) Append(out, v);
      out += ',';
    }
    // Overwrites the last cell's comma: 10, -inf, 0, 0 gives "10,,0,0".
    out.back() = '\n';
  }
  return out;
}

std::string ResponseJson(const BandSpec& spec, const std::vector<ResponseRow>& rows) {
  const FilterTypeInfo* info = FindFilterType(spec.type);
  std::string out = "{\"type\": \"";
  out += info != nullptr ? info->keyword : "unknown";
  out += "\", \"order\": " + std::to_string(spec.N) + ", ";
  // The spec holds kHz: 48 is written as 48000.
  Field(out, "rate_hz", spec.Fs * 1000.0);
  out += ", ";
  Field(out, "f0_hz", spec.f0 * 1000.0);
  out += ", ";
  Field(out, "df_hz", spec.Df * 1000.0);
  out += ", ";
  Field(out, "g_db", spec.G);
  out += ", ";
  Field(out, "gb_db", spec.GB);
  out += ", ";
  if (spec.type == Elliptic) {
    Field(out, "gs_db", spec.Gs);
    out += ", ";
  }
  Field(out, "g0_db", spec.G0);
  out += ",\n \"rows\": [";
  out.reserve(out.size() + rows.size() * 100);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The separator precedes each later row, so no comma trails.
    out += i == 0 ? "\n  {" : ",\n  {";
    Field(out, "hz", rows[i].hz);
    out += ", ";
    Field(out, "db", rows[i].db);
    out += ", ";
    Field(out, "degrees", rows[i].degrees);
    out += ", ";
    Field(out, "samples", rows[i].samples);
    out += '}';
  }
  out += "\n ]}\n";
  return out;
}
