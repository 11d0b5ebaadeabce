// The command line of the programs, on CLI11: the shared look of --help,
// --version, and the one mapping of parse outcomes to exit codes.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

// 0 success, 1 the work failed while running, 2 a usage error or a refused
// request (a band the programs do not apply as asked).
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitRefused = 2;

// "quorel-host 2.3.0.17 (module version), built ..." for --version.
std::string VersionText(const char* program);

// Gives app the programs' --help and --version and the help layout.
void SetUpProgram(CLI::App& app, const char* program);

enum class ParseOutcome { Run, Shown, Error };

// Parses argv into app. Shown: --help or --version was asked and `text`
// holds what to print on standard output. Error: `text` is a one-line
// message naming the option and the rule.
ParseOutcome ParseCommandLine(CLI::App& app, int argc, const char* const* argv, std::string& text);

// A check for a number option that refuses NaN and the infinities (CLI11's
// ranges let NaN through).
CLI::Validator FiniteNumber();

// Prints "<program>: <message>" on standard error; returns status.
int Report(const char* program, const std::string& message, int status);
