#pragma once
// The command line of quorvane-playback: the trace path, then options tested
// as substrings of each argument, a value following "=" in the same argument.
#include "base/types.h"

struct SPlaybackSettings {
  const char* tracePath = nullptr;
  u8 argumentsAfterPath = 0;  // banners are printed only when some were given
  u8 loadInMemory = 1;        // --noMemory clears it
  u8 sync = 0;                // --sync
  u8 skipCallOnError = 1;     // --noSkipCallOnError clears it
  u8 rangeGiven = 0;          // a range bound was given with a value
  i32 rangeStart = 0;
  i32 rangeEnd = 0;
  u8 analysis = 0;            // --frame, --random or --iterations
  u8 random = 0;
  i32 frame = -1;             // -1: every frame
  i32 iterations = 10000;
};

// The text after the first "=", or null when there is none.
const char* GetOptionValue(const char* arg);

// Like atoi (leading blanks, optional sign, leading decimal digits, 0 when
// there are none) but saturating at the i32 range instead of overflowing.
i32 OptionToInt(const char* text);

// Fills settings from argv; false when no trace path was given.
bool ParseCommandLine(int argc, const char* const* argv, SPlaybackSettings* settings);

// Runs the mode the settings choose (banners included); replaceable so the
// start-up's handling of an escaping exception can be shown.
using FrontEndRunner = int (*)(const SPlaybackSettings& settings);
int RunChosenMode(const SPlaybackSettings& settings);
// Installs a runner (null restores RunChosenMode); returns the previous one.
FrontEndRunner SetFrontEndRunner(FrontEndRunner runner);

// The whole start-up: announce, parse, print banners, run the chosen front
// end. Always 0; an exception escaping a front end is reported here.
int RunPlayback(int argc, const char* const* argv);
