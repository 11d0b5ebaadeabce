// The frames an audio file's header declares. For a file cut short, the file
// library reports only the frames that are there; the header still says how
// many were written, which tells a truncated file from a whole one. Read for
// the containers that state their data length (RIFF WAV, RF64, W64,
// AIFF/AIFC, AU, CAF).
#pragma once

#include <cstdint>
#include <string>

// -1 when the header states no length, the sample format has no fixed
// width, or the container is another one.
int64_t DeclaredFrames(const std::string& path, int sndfileFormat, int channels);
