// PlaybackInterface: what each option id does to the basic player, and how
// loading and playing answer files that cannot be played.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "playback/playback.h"
#include "playback/playback_interface.h"
#include "playback/playback_messages.h"

namespace {

// Drives PlaybackInterface inside the test process. Each option row applies one SetOption to a new
// front end and compares the resulting player fields; the file rows load and play a path through
// Capture, then check both results, the trace data and the printed text.
struct OptionCase {
  const char* name;
  u32 id;
  i32 value;
  // The expected fields cover the untouched ones too: a row with no effect leaves skipCallOnError
  // at 1 and the rest at 0.
  u8 sync, skipCallOnError, rangeEnabled;
  i32 rangeStart, rangeEnd;
};

TEST(FrontEnd, OptionIdsSetThePlayer) {
  const OptionCase cases[] = {
      {"sync on", 0, 5, 1, 1, 0, 0, 0},
      {"sync off for negative", 0, -3, 0, 1, 0, 0, 0},
      {"skip call on error off", 2, 0, 0, 0, 0, 0, 0},
      {"skip call on error on", 2, 1, 0, 1, 0, 0, 0},
      {"range start -1 changes nothing", 3, -1, 0, 1, 0, 0, 0},
      {"range start 0 enables", 3, 0, 0, 1, 1, 0, 0},
      {"range end", 4, 8, 0, 1, 1, 0, 8},
      {"range end -1 changes nothing", 4, -1, 0, 1, 0, 0, 0},
      {"id 1 has no effect", 1, 9, 0, 1, 0, 0, 0},
      {"id 5 has no effect", 5, 9, 0, 1, 0, 0, 0},
      {"id 7 is ignored", 7, 1, 0, 1, 0, 0, 0},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new front end for each row keeps settings from carrying over; otherwise the range enabled
    // by start 0 would still be on in the rows after it.
    PlaybackInterface frontEnd;
    ASSERT_EQ(frontEnd.GetPlayer(), nullptr);
    frontEnd.SetOption(c.id, c.value);
    const CPlayback* player = frontEnd.GetPlayer();
    ASSERT_NE(player, nullptr);  // every id creates the player
    EXPECT_EQ(player->m_sync, c.sync);
    EXPECT_EQ(player->m_skipCallOnError, c.skipCallOnError);
    EXPECT_EQ(player->m_skipFrameRange.enabled, c.rangeEnabled);
    EXPECT_EQ(player->m_skipFrameRange.start, c.rangeStart);
    EXPECT_EQ(player->m_skipFrameRange.end, c.rangeEnd);
  }
}

TEST(FrontEnd, ReleaseDropsThePlayerOnce) {
  PlaybackInterface frontEnd;
  frontEnd.SetOption(0, 1);
  frontEnd.Release();
  EXPECT_EQ(frontEnd.GetPlayer(), nullptr);
  frontEnd.ReleasePlayer();  // nothing left to free
  // After a release, setting an option has to create another player, or the GetPlayer()
  // dereference below would hit null.
  frontEnd.SetOption(0, 1);
  EXPECT_EQ(frontEnd.GetPlayer()->m_sync, 1);
}

// Calls Play even when loading failed, so the returned text covers both steps and both results are
// set.
std::string Capture(PlaybackInterface& frontEnd, const char* path, bool* loaded, bool* played) {
  // Flushing first keeps text buffered earlier out of the capture.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  *loaded = frontEnd.LoadTrace(path, 1);
  *played = frontEnd.Play();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(FrontEnd, UnplayableFiles) {
  const std::string garbage = testing::TempDir() + "front_end_garbage.trace";
  std::ofstream(garbage) << "not a trace file at all";
  const struct {
    const char* name;
    std::string path;
    bool loaded;
    bool rejectedLine;
  } cases[] = {
      // A missing file is "loaded" without trace data: nothing to play, no message.
      {"missing file", "/nonexistent/front_end.trace", true, false},
      {"rejected header", garbage, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackInterface frontEnd;
    // played starts as true, the opposite of what is expected, so the check below passes only if
    // Capture stored Play's result.
    bool loaded = false, played = true;
    const std::string out = Capture(frontEnd, c.path.c_str(), &loaded, &played);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_FALSE(played);
    EXPECT_EQ(frontEnd.GetTraceData(), nullptr);
    const std::string rejected = std::string("QUORVANE(M) ") + qv::playback_text::kErrorLoadingFile + "\n";
    // Compares presence with the flag, so the missing file row also fails if the rejection line is
    // printed.
    EXPECT_EQ(out.find(rejected) != std::string::npos, c.rejectedLine) << out;
  }
  std::remove(garbage.c_str());
}

}  // namespace
