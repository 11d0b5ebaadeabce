// What an output file is made of: chosen from its name, the input and
// --bits, from what the build's file library writes (asked at run time).
#pragma once

#include <string>
#include <vector>

#include "tools/quorel-host/audio/audio_io.h"

struct OutputEncoding {
  int encoding = 0;         // the file library's format code; 0 for raw 64-bit samples
  int integerBits = 0;      // the integer grid samples are put on; 0 for floating point
  std::string description;  // "WAV (Microsoft), Signed 16 bit PCM"
};

// The values --bits takes.
const std::vector<std::string>& SampleFormatChoices();

// Chooses the encoding of an output named `name` ("-" or a name without an
// extension: the input's container) for audio of `channels` at `rate` Hz:
// the sample format `bits` asks for, or by default the input's where the
// container holds it, else the nearest one it holds. False with a one-line
// reason: an extension nothing writes (with the list of those that are
// written), a sample format the container does not hold (with those it holds).
bool ChooseOutputEncoding(const std::string& name, const std::string& bits, const AudioFormat& input, int channels,
                          int32_t rate, OutputEncoding& out, std::string& error);
