// What the module applied, judged against what was asked: after the
// settings are restored and the rate is set, the module's own saved
// settings are read back and compared field by field, and its "approx. IR"
// stream tells whether it refused the design. Any difference is a refusal:
// a program never runs a band other than the one asked for.
#pragma once

#include <string>
#include <vector>

#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"

// The fields compared to the precision the module's fields show them (two
// decimals for f0, Df and the gains, six for the rate); the applied band
// must also still be one (a Df kept at two decimals may become 0). False
// with a one-line message naming the field, the asked and applied values
// and the reason, e.g. "the module applied Df 0 kHz where 0.004 kHz was
// asked: it keeps 2 decimals of Df".
bool AppliedAsAsked(const SavedSettings& asked, const SavedSettings& applied, std::string& error);

// The effect starts with no filter (a response of zeros) and keeps the
// filter it has when a design may not run. So a band that is not flat
// (G or GB not 0 dB as the fields show them) whose instance hands out an
// all-zero "approx. IR" after its start was refused. False with a message.
bool ResponseShowsTheBand(const SavedSettings& asked, const std::vector<double>& ir, std::string& error);

// Both judgements on a throwaway instance of `module` that restores `asked`
// and runs at rateHz as a host sets it up. Refused comes with the message of
// the first difference, Failed with why the instance could not be made.
enum class Applied { AsAsked, Refused, Failed };
Applied ModuleAppliesAsAsked(const ModuleLoader& module, const SavedSettings& asked, int32_t rateHz,
                             std::string& error);

// The summary line of a run: the band applied, the frames and channels, how
// long the audio lasts and how long the run took.
std::string RunSummary(const SavedSettings& applied, int64_t frames, int channels, double seconds);
