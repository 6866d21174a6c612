#pragma once
// Plays a written trace in this process through a front end, as main does,
// and hands back what it printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/types.h"
#include "playback/analysis_playback.h"
#include "playback/native_windows.h"
#include "playback/playback_interface.h"
#include "support/trace_writer.h"

namespace qv::test {

// The trace is written to a temporary file named after fileName; -1 leaves
// a bound of the skip range unset.
inline std::string PlayWrittenTrace(const TraceWriter& writer, const std::string& fileName, u8 loadInMemory = 1,
                                    i32 rangeStart = -1, i32 rangeEnd = -1) {
  const std::string path = TempTracePath(fileName);
  EXPECT_TRUE(writer.WriteFile(path));
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  {
    PlaybackInterface frontEnd;
    EXPECT_TRUE(frontEnd.LoadTrace(path.c_str(), loadInMemory));
    frontEnd.SetOption(PlaybackInterface::kOptionSkipRangeStart, rangeStart);
    frontEnd.SetOption(PlaybackInterface::kOptionSkipRangeEnd, rangeEnd);
    EXPECT_TRUE(frontEnd.Play());
  }
  std::fflush(stdout);
  std::remove(path.c_str());
  return testing::internal::GetCapturedStdout();
}

// Loads the trace at path into frontEnd for analysis, as --frame does, with
// what loading printed dropped; the analysis player draws into `windows`.
inline CAnalysisPlayback& LoadForAnalysis(std::unique_ptr<AdvancedPlaybackInterface>& frontEnd,
                                          const std::string& path, const WindowSystemCallbacks& windows) {
  frontEnd = std::make_unique<AdvancedPlaybackInterface>();
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  const bool loaded = frontEnd->LoadTrace(path.c_str(), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(loaded);
  CAnalysisPlayback* player = frontEnd->GetAnalysisPlayer();
  player->m_windowCallbacks = windows;
  return *player;
}

// How often what stands in text, overlapping places included.
inline size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace qv::test
