// The command line: which settings an argument list gives, which banners the
// start-up prints, and that an escaping exception never ends the process.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "playback/command_line.h"
#include "playback/playback_messages.h"

namespace text = qv::playback_text;

namespace {

// A path that does not exist: the reader reports it as not opened (which the
// front end counts as loaded), so normal playback prints its banners and
// plays nothing.
constexpr const char* kMissingTrace = "/nonexistent/quorvane-test.trace";

std::string RunCaptured(std::vector<const char*> args) {
  testing::internal::CaptureStdout();
  const int rc = RunPlayback(static_cast<int>(args.size()), args.data());
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  return out;
}

bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }
std::string Line(const char* text) { return std::string(text) + "\n"; }

struct SettingsCase {
  const char* name;
  std::vector<const char*> args;  // after the program name and the trace path
  SPlaybackSettings expected;
};

SPlaybackSettings With(void (*edit)(SPlaybackSettings&)) {
  SPlaybackSettings s;
  edit(s);
  return s;
}

const std::vector<SettingsCase>& SettingsCases() {
  static const std::vector<SettingsCase> cases = {
      {"defaults", {}, SPlaybackSettings{}},
      {"noMemory", {"--noMemory"}, With([](SPlaybackSettings& s) { s.loadInMemory = 0; })},
      {"sync inside a longer word", {"xx--syncyy"}, With([](SPlaybackSettings& s) { s.sync = 1; })},
      {"unknown argument ignored", {"--fast", "-s"}, SPlaybackSettings{}},
      {"noSkipCallOnError", {"--noSkipCallOnError"}, With([](SPlaybackSettings& s) { s.skipCallOnError = 0; })},
      {"range start alone", {"--skipFramesRangeStart=5"}, With([](SPlaybackSettings& s) {
         s.rangeGiven = 1;
         s.rangeStart = 5;
       })},
      {"range without value does nothing", {"--skipFramesRangeStart", "--skipFramesRangeEnd"}, SPlaybackSettings{}},
      {"range both, later wins", {"--skipFramesRangeStart=1", "--skipFramesRangeEnd=4", "--skipFramesRangeStart=2"},
       With([](SPlaybackSettings& s) {
         s.rangeGiven = 1;
         s.rangeStart = 2;
         s.rangeEnd = 4;
       })},
      {"value after the first '='", {"--skipFramesRangeEnd=7=9"}, With([](SPlaybackSettings& s) {
         s.rangeGiven = 1;
         s.rangeEnd = 7;
       })},
      {"negative and non-numeric values", {"--skipFramesRangeStart=-5", "--skipFramesRangeEnd=abc"},
       With([](SPlaybackSettings& s) {
         s.rangeGiven = 1;
         s.rangeStart = -5;
         s.rangeEnd = 0;
       })},
      {"frame without value analyses all", {"--frame"}, With([](SPlaybackSettings& s) { s.analysis = 1; })},
      {"frame with value", {"--frame=3"}, With([](SPlaybackSettings& s) {
         s.analysis = 1;
         s.frame = 3;
       })},
      {"random and iterations", {"--random", "--iterations=3"}, With([](SPlaybackSettings& s) {
         s.analysis = 1;
         s.random = 1;
         s.iterations = 3;
       })},
      {"iterations without value keeps default", {"--iterations"}, With([](SPlaybackSettings& s) { s.analysis = 1; })},
      // The first option name found applies: "--noMemory" is tested before "--frame".
      {"first matching name wins", {"--noMemory--frame=2"}, With([](SPlaybackSettings& s) { s.loadInMemory = 0; })},
      {"overflowing value saturates", {"--skipFramesRangeEnd=99999999999999999999"}, With([](SPlaybackSettings& s) {
         s.rangeGiven = 1;
         s.rangeEnd = INT32_MAX;
       })},
  };
  return cases;
}

TEST(CommandLine, ArgumentListsGiveSettings) {
  for (const SettingsCase& c : SettingsCases()) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv = {"quorvane-playback", "trace.bin"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SPlaybackSettings s;
    ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &s));
    EXPECT_STREQ(s.tracePath, "trace.bin");
    EXPECT_EQ(s.argumentsAfterPath, c.args.empty() ? 0 : 1);
    EXPECT_EQ(s.loadInMemory, c.expected.loadInMemory);
    EXPECT_EQ(s.sync, c.expected.sync);
    EXPECT_EQ(s.skipCallOnError, c.expected.skipCallOnError);
    EXPECT_EQ(s.rangeGiven, c.expected.rangeGiven);
    EXPECT_EQ(s.rangeStart, c.expected.rangeStart);
    EXPECT_EQ(s.rangeEnd, c.expected.rangeEnd);
    EXPECT_EQ(s.analysis, c.expected.analysis);
    EXPECT_EQ(s.random, c.expected.random);
    EXPECT_EQ(s.frame, c.expected.frame);
    EXPECT_EQ(s.iterations, c.expected.iterations);
  }
}

TEST(CommandLine, OptionValuesConvertLikeAtoiWithoutOverflow) {
  const struct {
    const char* text;
    i32 value;
  } cases[] = {
      {"42", 42},         {"  +17x", 17},       {"-0", 0},         {"", 0},
      {"x12", 0},         {"-", 0},             {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},               {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},              {"-99999999999999999999999", INT32_MIN},
      {"000000000000000000000012", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OptionToInt(c.text), c.value);
  }
  EXPECT_EQ(GetOptionValue("--frame"), nullptr);
  EXPECT_STREQ(GetOptionValue("--frame=3=4"), "3=4");
  EXPECT_STREQ(GetOptionValue("--frame="), "");
}

TEST(CommandLine, NoArgumentsPrintsUsage) {
  const std::string out = RunCaptured({"quorvane-playback"});
  std::string expected = "QUORVANE(M) Running QuorvanePlayback....\n";
  expected += "Usage: quorvane-playback <tracefile> [--args]\n\n";
  for (const char* line : text::kUsageLines) expected += Line(line);
  EXPECT_EQ(out, expected);
}

struct BannerCase {
  const char* name;
  std::vector<const char*> args;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST(CommandLine, BannersFollowTheOptions) {
  const std::string lowMemory = Line(text::kLowMemory);
  const std::string syncEnabled = Line(text::kSyncEnabled);
  const std::string syncEnable = Line(text::kSyncEnable);
  const std::string noSkip = Line(text::kNoSkipCallOnError);
  const std::string abort = Line(text::kAdvanceWithNoMemory);
  const std::string opening = "Opening Trace file";
  const std::vector<BannerCase> cases = {
      {"path only: no banner", {}, {opening}, {lowMemory, syncEnabled, syncEnable, noSkip, "SkipFrames"}},
      {"sync: both sync banners", {"--sync"}, {syncEnabled, syncEnable, opening}, {lowMemory, noSkip}},
      {"noMemory", {"--noMemory"}, {lowMemory, opening}, {syncEnabled, abort}},
      {"noSkipCallOnError", {"--noSkipCallOnError"}, {noSkip}, {syncEnable}},
      {"range banner keeps the raw bounds", {"--skipFramesRangeStart=5"}, {"****** SkipFrames enable: [5 - 0]\n"}, {}},
      {"noMemory with analysis aborts before opening", {"--noMemory", "--frame=3"}, {abort}, {opening, lowMemory}},
      {"noMemory with analysis, sync after: still aborts", {"--random", "--noMemory", "--sync"}, {abort},
       {syncEnabled, opening}},
      // The analysis front end opens the trace itself; normal playback's
      // banners do not follow.
      {"analysis opens the trace", {"--frame=3", "--sync"}, {syncEnabled, opening}, {syncEnable, noSkip}},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv = {"quorvane-playback", kMissingTrace};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const std::string out = RunCaptured(argv);
    EXPECT_TRUE(out.starts_with("QUORVANE(M) Running QuorvanePlayback....\n")) << out;
    for (const std::string& p : c.present) EXPECT_TRUE(Has(out, p)) << "missing: " << p << "\n" << out;
    for (const std::string& a : c.absent) EXPECT_FALSE(Has(out, a)) << "unexpected: " << a << "\n" << out;
  }
}

// Whatever a front end throws, the start-up reports it through the error
// format and returns 0 instead of letting the process abort.
TEST(CommandLine, EscapingExceptionIsReportedAndReturnsZero) {
  const struct {
    FrontEndRunner runner;
    const char* line;
  } cases[] = {
      {[](const SPlaybackSettings&) -> int { throw text::kExceptionTrying; },
       "QUORVANE(W) ERROR: Exception trying process file\n"},
      {[](const SPlaybackSettings&) -> int { throw std::runtime_error("bad record"); },
       "QUORVANE(W) ERROR: bad record\n"},
      {[](const SPlaybackSettings&) -> int { throw 7; }, "QUORVANE(W) ERROR: Unknown exception during playback\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const FrontEndRunner previous = SetFrontEndRunner(c.runner);
    const std::string out = RunCaptured({"quorvane-playback", kMissingTrace});
    SetFrontEndRunner(previous);
    EXPECT_TRUE(Has(out, c.line)) << out;
  }
}

}  // namespace
