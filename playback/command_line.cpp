/*
 * Turns the program's arguments into an SPlaybackSettings and runs one of two front ends on the
 * trace they name. RunPlayback drives this: ParseCommandLine starts from the defaults and applies
 * each argument, then the settings go to the runner, which is RunChosenMode unless another was
 * installed. RunChosenMode picks plain playback or frame analysis. The settings keep a pointer
 * into argv for the trace path, so argv has to outlive the run.
 */
#include "playback/command_line.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "base/log.h"
#include "playback/playback_interface.h"
#include "playback/playback_messages.h"
#include "trace/trace_data.h"

namespace text = qv::playback_text;

namespace {

enum class EOption { kNoMemory, kSync, kNoSkipCallOnError, kRangeStart, kRangeEnd, kFrame, kRandom, kIterations };

// Tested in this order; the first one found in an argument applies.
constexpr struct {
  const char* name;
  EOption option;
} kOptions[] = {
    {"--noMemory", EOption::kNoMemory},
    {"--sync", EOption::kSync},
    {"--noSkipCallOnError", EOption::kNoSkipCallOnError},
    {"--skipFramesRangeStart", EOption::kRangeStart},
    {"--skipFramesRangeEnd", EOption::kRangeEnd},
    {"--frame", EOption::kFrame},
    {"--random", EOption::kRandom},
    {"--iterations", EOption::kIterations},
};

// A null value means the argument had no "=". A range bound is then ignored, while --frame and
// --iterations still switch to analysis and keep their defaults: plain "--frame" leaves frame at
// -1. "--frame=" differs, because its empty value reads as 0.
void ApplyOption(EOption option, const char* value, SPlaybackSettings* s) {
  switch (option) {
    case EOption::kNoMemory:
      s->loadInMemory = 0;
      break;
    case EOption::kSync:
      s->sync = 1;
      break;
    case EOption::kNoSkipCallOnError:
      s->skipCallOnError = 0;
      break;
    case EOption::kRangeStart:
      if (value != nullptr) {
        s->rangeStart = OptionToInt(value);
        s->rangeGiven = 1;
      }
      break;
    case EOption::kRangeEnd:
      if (value != nullptr) {
        s->rangeEnd = OptionToInt(value);
        s->rangeGiven = 1;
      }
      break;
    case EOption::kFrame:
      s->analysis = 1;
      if (value != nullptr) s->frame = OptionToInt(value);
      break;
    case EOption::kRandom:
      s->analysis = 1;
      s->random = 1;
      break;
    case EOption::kIterations:
      s->analysis = 1;
      if (value != nullptr) s->iterations = OptionToInt(value);
      break;
  }
}

void PrintUsage(const char* program) {
  std::printf(text::kUsage, program != nullptr ? program : "quorvane-playback");
  for (const char* line : text::kUsageLines) std::printf("%s\n", line);
}

void PrintBanner(const char* banner) { std::printf("%s\n", banner); }

int RunNormalPlayback(const SPlaybackSettings& s) {
  PlaybackInterface frontEnd;
  if (!frontEnd.LoadTrace(s.tracePath, s.loadInMemory)) return 0;
  if (s.skipCallOnError == 0) PrintBanner(text::kNoSkipCallOnError);
  if (s.sync != 0) PrintBanner(text::kSyncEnable);
  if (s.rangeGiven != 0) {
    std::printf(text::kSkipFrames, s.rangeStart, s.rangeEnd);
    frontEnd.SetOption(PlaybackInterface::kOptionSkipRangeStart, s.rangeStart);
    frontEnd.SetOption(PlaybackInterface::kOptionSkipRangeEnd, s.rangeEnd);
  }
  // These two are passed on every run, the range only when a bound came with a value; all of them
  // go in before Play starts.
  frontEnd.SetOption(PlaybackInterface::kOptionSkipCallOnError, s.skipCallOnError);
  frontEnd.SetOption(PlaybackInterface::kOptionSync, s.sync);
  frontEnd.Play();
  frontEnd.LeaveTraceToExit();
  return 0;
}

int RunAnalysis(const SPlaybackSettings& s) {
  AdvancedPlaybackInterface frontEnd;
  if (!frontEnd.LoadTrace(s.tracePath, 1)) return 0;
  const u32 count = frontEnd.GetTraceData()->GetFrameCount();
  // --random wins over --frame when both are given. A draw is reduced to 1..count, so with 5
  // frames a rand() of 12 gives 12 % 5 + 1 = 3. The count test in the loop keeps an empty trace
  // from dividing by zero.
  if (s.random != 0) {
    // rand is never seeded: every run analyses the same sequence.
    for (i32 i = 1; i < s.iterations && count != 0; ++i)
      frontEnd.AnalyseFrame(static_cast<i32>(static_cast<u32>(std::rand()) % count + 1));
  } else if (s.frame == -1) {
    for (u32 f = 1; f < count; ++f) frontEnd.AnalyseFrame(static_cast<i32>(f));
  } else if (static_cast<i64>(s.frame) <= static_cast<i64>(count)) {
    frontEnd.AnalyseFrame(s.frame);
  }
  frontEnd.LeaveTraceToExit();
  return 0;
}

// Null stands for RunChosenMode and is resolved at each RunPlayback, so the null SetFrontEndRunner
// returns at first can be passed back to restore the default.
FrontEndRunner g_runner = nullptr;

}  // namespace

int RunChosenMode(const SPlaybackSettings& s) {
  if (s.argumentsAfterPath != 0) {
    if (s.loadInMemory == 0) {
      // RunAnalysis loads with 1 whatever loadInMemory says, so this pair of options is refused
      // before a trace is opened.
      if (s.analysis != 0) {
        PrintBanner(text::kAdvanceWithNoMemory);
        return 0;
      }
      PrintBanner(text::kLowMemory);
    }
    if (s.sync != 0) PrintBanner(text::kSyncEnabled);
  }
  return s.analysis != 0 ? RunAnalysis(s) : RunNormalPlayback(s);
}

FrontEndRunner SetFrontEndRunner(FrontEndRunner runner) {
  FrontEndRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

const char* GetOptionValue(const char* arg) {
  if (arg == nullptr) return nullptr;
  const char* eq = std::strchr(arg, '=');
  return eq != nullptr ? eq + 1 : nullptr;
}

i32 OptionToInt(const char* text) {
  if (text == nullptr) return 0;
  // isspace and isdigit are defined for unsigned char values and EOF; a plain char may be negative
  // for bytes above 127.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (std::isspace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Accumulate the magnitude and stop growing once it passes the i32 range,
  // so any number of digits saturates instead of overflowing.
  constexpr i64 kLimit = static_cast<i64>(INT32_MAX) + 1;
  // 64 bits hold the largest step, 2147483647 * 10 + 9. "99999999999" stops growing at 9999999999
  // and gives INT32_MAX; "-2147483648" lands exactly on kLimit and gives INT32_MIN, whose
  // magnitude no i32 can hold.
  i64 magnitude = 0;
  for (; std::isdigit(*p); ++p) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (*p - '0');
  }
  if (negative) return magnitude >= kLimit ? INT32_MIN : static_cast<i32>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<i32>(magnitude);
}

bool ParseCommandLine(int argc, const char* const* argv, SPlaybackSettings* settings) {
  *settings = SPlaybackSettings{};
  if (argc < 2 || argv == nullptr || argv[1] == nullptr) return false;
  settings->tracePath = argv[1];
  // Counts arguments, not recognised options, so an unknown one sets this too.
  settings->argumentsAfterPath = argc > 2 ? 1 : 0;
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    for (const auto& entry : kOptions) {
      // The name may stand anywhere in the argument, so "x--sync" matches as well. One argument
      // applies at most one option, and a later argument overrides an earlier one: "--frame=3
      // --frame=7" leaves 7.
      if (std::strstr(arg, entry.name) == nullptr) continue;
      ApplyOption(entry.option, GetOptionValue(arg), settings);
      break;
    }
  }
  return true;
}

int RunPlayback(int argc, const char* const* argv) {
  qv::UseLargeConsoleBuffer();
  qv::LogMessage("%s", text::kRunning);
  SPlaybackSettings settings;
  if (!ParseCommandLine(argc, argv, &settings)) {
    PrintUsage(argc > 0 && argv != nullptr ? argv[0] : nullptr);
    return 0;
  }
  // The front ends throw a C string when a trace cannot be processed; the
  // player is never left to abort the process over it.
  try {
    return (g_runner != nullptr ? g_runner : RunChosenMode)(settings);
  } catch (const char* thrown) {
    qv::LogError("%s", thrown != nullptr ? thrown : text::kUnknownException);
  } catch (const std::exception& e) {
    qv::LogError("%s", e.what());
  } catch (...) {
    qv::LogError("%s", text::kUnknownException);
  }
  return 0;
}
