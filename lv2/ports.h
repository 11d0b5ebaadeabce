// The ports of both plug-ins, in index order: the one table that the plug-in
// connects by and that the bundle's TTL is written from, so the two cannot
// disagree.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorel_lv2 {

inline constexpr std::string_view kMonoUri = "urn:quorel:band";
inline constexpr std::string_view kStereoUri = "urn:quorel:band-stereo";

// The control ports, the same for both plug-ins; their indices follow the
// audio ports.
enum class Control : uint32_t { Type, Order, F0, Df, G, Gb, Gs, Bypass, Status, Count };
inline constexpr uint32_t kControlCount = static_cast<uint32_t>(Control::Count);

enum class Unit { None, Hz, Db };

struct ControlPort {
  Control id;
  std::string_view symbol;
  std::string_view name;
  double minimum, maximum, defaultValue;
  Unit unit;
  bool integer;      // lv2:integer
  bool logarithmic;  // pprops:logarithmic
  bool output;       // an output control (written by the plug-in)
};

// The highest type and order come from the engine (engine/band_rules.h); the
// TTL writer fills them in.
inline constexpr ControlPort kControls[kControlCount] = {
    {Control::Type, "type", "Filter type", 1, 0 /* engine's last type */, 1, Unit::None, true, false, false},
    {Control::Order, "order", "Order", 1, 0 /* engine's maximum */, 4, Unit::None, true, false, false},
    {Control::F0, "f0", "Centre frequency", 10, 40000, 1000, Unit::Hz, false, true, false},
    {Control::Df, "df", "Bandwidth", 1, 20000, 1000, Unit::Hz, false, true, false},
    {Control::G, "g", "Gain", -40, 40, 6, Unit::Db, false, false, false},
    {Control::Gb, "gb", "Band-edge gain", -40, 40, 3, Unit::Db, false, false, false},
    {Control::Gs, "gs", "Stop-band gain", -40, 40, 0.5, Unit::Db, false, false, false},
    {Control::Bypass, "bypass", "Enabled", 0, 1, 1, Unit::None, true, false, false},
    {Control::Status, "status", "Status", 0, 1, 0, Unit::None, true, false, true},
};

// What `status` reports.
enum class BandStatus : int { AsAsked = 0, Refused = 1 };

// The audio ports of a plug-in with `channels` channels (1 or 2): inputs
// first, then outputs, then the controls.
struct Layout {
  uint32_t channels;
  std::string_view uri;
  std::string_view name;
  std::string_view inputs[2];
  std::string_view outputs[2];

  uint32_t audioCount() const { return 2 * channels; }
  uint32_t inputIndex(uint32_t ch) const { return ch; }
  uint32_t outputIndex(uint32_t ch) const { return channels + ch; }
  uint32_t controlIndex(Control c) const { return audioCount() + static_cast<uint32_t>(c); }
  uint32_t portCount() const { return audioCount() + kControlCount; }
};

inline constexpr Layout kMono{1, kMonoUri, "Quorel band", {"in", ""}, {"out", ""}};
inline constexpr Layout kStereo{2, kStereoUri, "Quorel band (stereo)", {"in_l", "in_r"}, {"out_l", "out_r"}};

}  // namespace quorel_lv2
