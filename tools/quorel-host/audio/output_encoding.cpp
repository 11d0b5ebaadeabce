/*
 * Keeps one shared list of sample format names, built on first use.
 */
#include "tools/quorel-host/audio/output_encoding.h"

const std::vector<std::string>& SampleFormatChoices() {
  static const std::vector<std::string> choices = {"16", "24", "32", "float", "double"};
  return choices;
}
