// Output encodings from what the installed libsndfile says it handles: its
// containers and their extensions come from its format enumeration, and a
// container or sample format counts as writable only when libsndfile opens
// a writer for it (for the run's channels and rate).
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "tools/quorel-host/audio/output_encoding.h"

namespace {

struct Container {
  int major = 0;
  int codec = 0;  // the sample format the extension implies (".mp3", ".opus"); 0 when free
  std::string name;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) return "";
  return Lower(name.substr(dot + 1));
}

bool IsFreeSampleFormat(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_PCM_16: case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

SF_FORMAT_INFO FormatInfo(int command, int index) {
  SF_FORMAT_INFO info{};
  info.format = index;
  sf_command(nullptr, command, &info, sizeof info);
  return info;
}

int Count(int command) {
  int n = 0;
  sf_command(nullptr, command, &n, sizeof n);
  return n;
}

// Extension -> container. Each major format's own extension leaves the
// sample format free; an extension only the simple formats name (".ogg",
// ".opus", ".mp3") implies its codec. Of two containers with one extension
// the lower format code wins (".wav": Microsoft WAV before NIST and WAVEX).
const std::map<std::string, Container>& Containers() {
  static const std::map<std::string, Container> containers = [] {
    std::map<std::string, Container> map;
    auto add = [&map](const std::string& extension, int major, int codec, const char* name) {
      if (extension.empty()) return;
      auto it = map.find(extension);
      if (it == map.end() || major < it->second.major) map[extension] = Container{major, codec, name};
    };
    for (int i = 0, n = Count(SFC_GET_FORMAT_MAJOR_COUNT); i < n; ++i) {
      const SF_FORMAT_INFO info = FormatInfo(SFC_GET_FORMAT_MAJOR, i);
      add(Lower(info.extension ? info.extension : ""), info.format & SF_FORMAT_TYPEMASK, 0, info.name);
    }
    for (int i = 0, n = Count(SFC_GET_SIMPLE_FORMAT_COUNT); i < n; ++i) {
      const SF_FORMAT_INFO info = FormatInfo(SFC_GET_SIMPLE_FORMAT, i);
      const std::string extension = Lower(info.extension ? info.extension : "");
      if (extension.empty() || map.count(extension)) continue;
      const int subtype = info.format & SF_FORMAT_SUBMASK;
      map[extension] = Container{info.format & SF_FORMAT_TYPEMASK, IsFreeSampleFormat(subtype) ? 0 : subtype, info.name};
    }
    // A common spelling libsndfile does not list.
    if (!map.count("aif") && map.count("aiff")) map["aif"] = map["aiff"];
    return map;
  }();
  return containers;
}

std::vector<int> Subtypes() {
  std::vector<int> subtypes;
  for (int i = 0, n = Count(SFC_GET_FORMAT_SUBTYPE_COUNT); i < n; ++i)
    subtypes.push_back(FormatInfo(SFC_GET_FORMAT_SUBTYPE, i).format & SF_FORMAT_SUBMASK);
  return subtypes;
}

std::string SubtypeName(int subtype) {
  for (int i = 0, n = Count(SFC_GET_FORMAT_SUBTYPE_COUNT); i < n; ++i) {
    const SF_FORMAT_INFO info = FormatInfo(SFC_GET_FORMAT_SUBTYPE, i);
    if ((info.format & SF_FORMAT_SUBMASK) == subtype) return info.name;
  }
  return "sample format " + std::to_string(subtype);
}

// Whether libsndfile opens a writer of this format on a descriptor, as the
// output is opened (a format that needs a file name, for a resource fork,
// is not written). Tried on an unnamed temporary file of its own.
bool CanWrite(int format, int channels, int32_t rate) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = rate;
  if (!sf_format_check(&info)) return false;
  FILE* scratch = std::tmpfile();
  if (!scratch) return false;
  SNDFILE* f = sf_open_fd(fileno(scratch), SFM_WRITE, &info, SF_FALSE);
  if (f) sf_close(f);
  std::fclose(scratch);
  return f != nullptr;
}

// The sample format a container writes first for this audio; 0 when none.
int FirstWritableSubtype(const Container& c, int channels, int32_t rate) {
  if (c.codec) return CanWrite(c.major | c.codec, channels, rate) ? c.codec : 0;
  for (int subtype : Subtypes())
    if (CanWrite(c.major | subtype, channels, rate)) return subtype;
  return 0;
}

std::string WritableExtensions(int channels, int32_t rate) {
  std::string list;
  for (const auto& [extension, container] : Containers())
    if (FirstWritableSubtype(container, channels, rate)) list += (list.empty() ? "." : " .") + extension;
  return list + " .f64";
}

int RequestedSubtype(const std::string& bits) {
  if (bits == "16") return SF_FORMAT_PCM_16;
  if (bits == "24") return SF_FORMAT_PCM_24;
  if (bits == "32") return SF_FORMAT_PCM_32;
  if (bits == "float") return SF_FORMAT_FLOAT;
  if (bits == "double") return SF_FORMAT_DOUBLE;
  return 0;
}

// The free sample formats from narrow to wide, and where an input's sample
// format stands among them (a lossy or compressed one by what it decodes to).
constexpr int kLadder[] = {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24,
                           SF_FORMAT_PCM_32, SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE};
int LadderStep(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_DPCM_8: return 0;
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_24: case SF_FORMAT_DWVW_24: case SF_FORMAT_ALAC_20: case SF_FORMAT_ALAC_24: return 3;
    case SF_FORMAT_PCM_32: case SF_FORMAT_ALAC_32: return 4;
    case SF_FORMAT_FLOAT: case SF_FORMAT_VORBIS: case SF_FORMAT_OPUS: case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II: case SF_FORMAT_MPEG_LAYER_III: return 5;
    case SF_FORMAT_DOUBLE: return 6;
    default: return 2;  // 16-bit PCM and the codecs of 16 bits or fewer
  }
}

// The integer grid of a sample format (0: floating point, never clipped).
int IntegerBits(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_DPCM_8: return 8;
    case SF_FORMAT_DWVW_12: return 12;
    case SF_FORMAT_ALAC_20: return 20;
    case SF_FORMAT_PCM_24: case SF_FORMAT_DWVW_24: case SF_FORMAT_ALAC_24: return 24;
    case SF_FORMAT_PCM_32: case SF_FORMAT_ALAC_32: return 32;
    case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE: case SF_FORMAT_VORBIS: case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I: case SF_FORMAT_MPEG_LAYER_II: case SF_FORMAT_MPEG_LAYER_III: return 0;
    default: return 16;
  }
}

}  // namespace

bool ChooseOutputEncoding(const std::string& name, const std::string& bits, const AudioFormat& input, int channels,
                          int32_t rate, OutputEncoding& out, std::string& error) {
  if (IsRawAudioName(name) || ((name == "-" || Extension(name).empty()) && input.encoding == 0)) {
    if (!bits.empty() && bits != "double") {
      error = "--bits " + bits + ": a raw output holds 64-bit floating-point samples only";
      return false;
    }
    out = OutputEncoding{0, 0, "raw 64-bit floating-point samples"};
    return true;
  }
  Container container;
  const std::string extension = Extension(name);
  if (name == "-" || extension.empty()) {
    const SF_FORMAT_INFO info = [&] {
      SF_FORMAT_INFO i{};
      i.format = input.encoding & SF_FORMAT_TYPEMASK;
      sf_command(nullptr, SFC_GET_FORMAT_INFO, &i, sizeof i);
      return i;
    }();
    container = Container{input.encoding & SF_FORMAT_TYPEMASK, 0, info.name ? info.name : "the input's format"};
  } else {
    const auto it = Containers().find(extension);
    if (it == Containers().end() || !FirstWritableSubtype(it->second, channels, rate)) {
      error = name + ": no audio format written here has the extension ." + extension + "; for " +
              std::to_string(channels) + " channel(s) at " + std::to_string(rate) + " Hz these are: " +
              WritableExtensions(channels, rate);
      return false;
    }
    container = it->second;
  }

  int subtype = 0;
  if (!bits.empty()) {
    const int wanted = RequestedSubtype(bits);
    if (!wanted) {
      error = "--bits " + bits + ": not a sample format (16, 24, 32, float or double)";
      return false;
    }
    if (container.codec || !CanWrite(container.major | wanted, channels, rate)) {
      std::string held;
      for (const std::string& choice : SampleFormatChoices())
        if (!container.codec && CanWrite(container.major | RequestedSubtype(choice), channels, rate))
          held += (held.empty() ? "" : ", ") + choice;
      error = "--bits " + bits + ": " + container.name + " does not hold " + SubtypeName(wanted) +
              (held.empty() ? " (its samples are encoded as " + SubtypeName(FirstWritableSubtype(container, channels, rate)) + ")"
                            : "; it holds --bits " + held);
      return false;
    }
    subtype = wanted;
  } else if (container.codec) {
    subtype = container.codec;
  } else {
    // The input's sample format where the container holds it, else the
    // nearest wider one, else the nearest narrower one, else its first.
    const int own = input.encoding ? (input.encoding & SF_FORMAT_SUBMASK) : SF_FORMAT_DOUBLE;
    if (CanWrite(container.major | own, channels, rate)) subtype = own;
    const int step = LadderStep(own);
    for (int s = step; !subtype && s < 7; ++s)
      if (CanWrite(container.major | kLadder[s], channels, rate)) subtype = kLadder[s];
    for (int s = step - 1; !subtype && s >= 0; --s)
      if (CanWrite(container.major | kLadder[s], channels, rate)) subtype = kLadder[s];
    if (!subtype) subtype = FirstWritableSubtype(container, channels, rate);
    if (!subtype) {
      error = name + ": " + container.name + " cannot be written for " + std::to_string(channels) +
              " channel(s) at " + std::to_string(rate) + " Hz";
      return false;
    }
  }
  out = OutputEncoding{container.major | subtype, IntegerBits(subtype), container.name + ", " + SubtypeName(subtype)};
  return true;
}
