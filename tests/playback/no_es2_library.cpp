// An exception while a call is played ends the frame and the playback with
// their two lines: here the ES 2.0 library cannot be loaded, so the first
// ES 2.0 call throws from its host holder.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <string>

#include "playback/playback_interface.h"
#include "playback/playback_messages.h"
#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"

using namespace qv::test;
namespace text = qv::playback_text;

namespace {

TEST(PlayerWithoutEs2Library, FirstEs2CallAbortsPlayback) {
  fake_reset();
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter trace(header);
  EglRecordBuilder egl(kCurrentVersion, Host64TypeSizes());
  auto add = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  add(egl.GetDisplay(1, 0));
  add(egl.Initialize(1));
  trace.Record(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
  add(egl.SwapBuffers(1, 0x20, 1));
  add(egl.Initialize(1));  // frame 2: never reached

  const std::string path = TempTracePath("no_es2_library.trace");
  ASSERT_TRUE(trace.WriteFile(path));
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  {
    PlaybackInterface frontEnd;
    ASSERT_TRUE(frontEnd.LoadTrace(path.c_str(), 1));
    EXPECT_TRUE(frontEnd.Play());
  }
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  std::remove(path.c_str());

  const size_t clear = out.find("Frame(P): 1 Call:3 glClear ");
  ASSERT_NE(clear, std::string::npos) << out;
  const std::string ending = std::string("QUORVANE(W) ERROR: ") + text::kExceptionDrawing + "\n" + "QUORVANE(M) " +
                             text::kAborting + "\n";
  EXPECT_TRUE(out.ends_with(ending)) << out;
  EXPECT_EQ(out.find("Frame(P)", clear + 1), std::string::npos) << out;  // nothing after it is played
  EXPECT_EQ(fake::Calls("eglSwapBuffers").size(), 0u);
  EXPECT_EQ(fake::Calls("eglInitialize").size(), 1u);
}

}  // namespace
