// quorel-lv2-ttl BUNDLE_DIR: writes the bundle's manifest.ttl and quorel.ttl
// from the port table and the engine's limits, so the data a host reads
// and the code it loads describe the same ports.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/band_rules.h"
#include "lv2/band_processor.h"
#include "lv2/ports.h"

namespace {

using namespace quorel_lv2;

// Builds two Turtle texts in memory and writes them out: a manifest that points a host at the
// binary and the full description, then that description itself. main goes through the mono and
// stereo layouts and has PluginTtl assemble each plug-in from port blocks made by AudioTtl and
// ControlTtl. Those helpers return a block's body without its brackets or a closing separator;
// PluginTtl supplies both. The functions share no mutable state, just the constant tables, and
// Write reports failure up to the exit code.
constexpr const char* kStatusNames[] = {"band as asked", "band refused"};

// A number as Turtle reads it, whatever the locale.
std::string Number(double v, bool integer) {
  // Without a precision, to_chars gives the shortest text that reads back as the same double, at
  // most 24 characters, so buf has room and r.ec is not consulted.
  char buf[64];
  auto r = integer ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
                   : std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Turtle would read bare digits as an integer, so 1000 becomes 1000.0, while 0.5 or a form with
  // an exponent stays as it is.
  if (!integer && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string ScalePoints(const char* const* names, int count, int first) {
  // Starts with the separator that continues the port's previous statement and ends without one,
  // so the caller may append more or close the block.
  std::string s = " ;\n        lv2:scalePoint";
  for (int i = 0; i < count; ++i)
    s += std::string(i ? " ,\n            " : " ") + "[ rdfs:label \"" + names[i] + "\" ; rdf:value " +
         std::to_string(first + i) + " ]";
  return s;
}

std::string ControlTtl(const Layout& l, const ControlPort& c) {
  double maximum = c.maximum;
  // The table holds 0 for these two maxima, which would lie below their minimum of 1. The last
  // entry of kFilterTypes must therefore carry the highest type number.
  if (c.id == Control::Order) maximum = kMaxOrder;
  if (c.id == Control::Type) maximum = kFilterTypes[kFilterTypeCount - 1].type;
  std::string s = "        a lv2:" + std::string(c.output ? "OutputPort" : "InputPort") + " , lv2:ControlPort ;\n";
  // Controls follow the audio ports: type gets index 2 in mono and 4 in stereo, status 10 and 12.
  s += "        lv2:index " + std::to_string(l.controlIndex(c.id)) + " ;\n";
  s += "        lv2:symbol \"" + std::string(c.symbol) + "\" ;\n";
  s += "        lv2:name \"" + std::string(c.name) + "\" ;\n";
  s += "        lv2:default " + Number(c.defaultValue, c.integer) + " ;\n";
  s += "        lv2:minimum " + Number(c.minimum, c.integer) + " ;\n";
  // No separator here, since each optional part below brings its own leading one.
  s += "        lv2:maximum " + Number(maximum, c.integer);
  std::string props;
  auto prop = [&](const char* p) { props += (props.empty() ? "" : " , ") + std::string(p); };
  if (c.integer) prop("lv2:integer");
  if (c.logarithmic) prop("pprops:logarithmic");
  if (c.id == Control::Type || c.id == Control::Status) prop("lv2:enumeration");
  if (c.id == Control::Bypass) prop("lv2:toggled");
  if (!props.empty()) s += " ;\n        lv2:portProperty " + props;
  if (c.unit == Unit::Hz) s += " ;\n        units:unit units:hz";
  if (c.unit == Unit::Db) s += " ;\n        units:unit units:db";
  // Despite its symbol, this port is on at 1: run() enables the processor when the value is above
  // 0, which matches lv2:enabled.
  if (c.id == Control::Bypass) s += " ;\n        lv2:designation lv2:enabled";
  if (c.id == Control::Type) {
    const char* names[kFilterTypeCount];
    for (int i = 0; i < kFilterTypeCount; ++i) names[i] = kFilterTypes[i].name;
    // Values are counted up from the first entry's type, so the engine's types must be consecutive
    // and in table order for labels to match.
    s += ScalePoints(names, kFilterTypeCount, kFilterTypes[0].type);
  }
  // The position in kStatusNames is the BandStatus value: 0 as asked, 1 refused.
  if (c.id == Control::Status) s += ScalePoints(kStatusNames, 2, 0);
  return s;
}

std::string AudioTtl(uint32_t index, std::string_view symbol, bool output, const char* name) {
  return "        a lv2:" + std::string(output ? "OutputPort" : "InputPort") + " , lv2:AudioPort ;\n" +
         "        lv2:index " + std::to_string(index) + " ;\n        lv2:symbol \"" + std::string(symbol) +
         "\" ;\n        lv2:name \"" + name + "\"";
}

std::string PluginTtl(const Layout& l) {
  // The cast truncates, so adding 0.5 rounds to the nearest millisecond: 29.6 gives 30.
  const int fadeMs = static_cast<int>(kFadeSeconds * 1000 + 0.5);
  std::string s = "<" + std::string(l.uri) + ">\n    a lv2:Plugin , lv2:ParaEQPlugin ;\n";
  s += "    doap:name \"" + std::string(l.name) + "\" ;\n";
  s += "    lv2:project <urn:quorel> ;\n";
  s += "    rdfs:comment \"One band of a high-order parametric equaliser: a boost or cut to the gain g around "
       "f0, with the bandwidth df measured at the band-edge gain gb, designed from one of four prototypes "
       "(Butterworth, Chebyshev I, Chebyshev II, elliptic, whose stop-band gain is gs) of order 1 to " +
       std::to_string(kMaxOrder) +
       ". Every change of a port while audio runs is taken over by a crossfade of " +
       std::to_string(fadeMs) +
       " ms from the filter that played to the new one (both run during it, with gains sin^2 and cos^2 that "
       "add up to 1, so what both pass alike keeps its level); the switch fades the same way. "
       "A band that cannot be made (gains out of order, f0 or df not below half the rate, a design the "
       "engine refuses) sets status to 1 and the previous band keeps playing, or the input passes unchanged "
       "when there was none.\" ;\n";
  s += "    lv2:optionalFeature work:schedule ;\n    lv2:extensionData work:interface ;\n";
  s += "    lv2:port [\n";
  bool first = true;
  // Closes the previous port before opening the next; the first bracket is opened above and the
  // last closed after the loops.
  auto add = [&](const std::string& port) {
    if (!first) s += "    ] , [\n";
    first = false;
    s += port + "\n";
  };
  const char* inNames[2][2] = {{"Input", ""}, {"Left input", "Right input"}};
  const char* outNames[2][2] = {{"Output", ""}, {"Left output", "Right output"}};
  for (uint32_t ch = 0; ch < l.channels; ++ch)
    add(AudioTtl(l.inputIndex(ch), l.inputs[ch], false, inNames[l.channels - 1][ch]));
  for (uint32_t ch = 0; ch < l.channels; ++ch)
    add(AudioTtl(l.outputIndex(ch), l.outputs[ch], true, outNames[l.channels - 1][ch]));
  for (const ControlPort& c : kControls) add(ControlTtl(l, c));
  s += "    ] .\n";
  return s;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing flushes buffered text, so the one check below catches a failed open, write or flush.
  f.close();
  if (!f) std::fprintf(stderr, "quorel-lv2-ttl: cannot write %s\n", path.c_str());
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorel-lv2-ttl BUNDLE_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // Prefixes hold per file, so one newly used in PluginTtl must be declared here; the manifest
  // declares its own.
  const std::string prefixes =
      "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
      "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
      "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
      "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
      "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";
  std::string manifest =
      "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
  for (const Layout* l : {&kMono, &kStereo})
    manifest += "<" + std::string(l->uri) + ">\n    a lv2:Plugin ;\n    lv2:binary <quorel.so> ;\n" +
                "    rdfs:seeAlso <quorel.ttl> .\n\n";
  std::string plugins = prefixes + "<urn:quorel>\n    a doap:Project ;\n    doap:name \"Quorel\" .\n\n" +
                        PluginTtl(kMono) + "\n" + PluginTtl(kStereo);
  // If the manifest fails, the second file is not attempted. The directory must already exist, as
  // ofstream creates none.
  return Write(dir + "/manifest.ttl", manifest) && Write(dir + "/quorel.ttl", plugins) ? 0 : 1;
}
