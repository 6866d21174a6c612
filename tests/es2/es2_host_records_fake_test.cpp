// The ES 2.0 host holder on the fake libGLESv2: built once, every core name
// found, the optional vendor names missing without a word, and every entry
// called with its own prototype (floats arrive as floats).
#include <gtest/gtest.h>

#include <string>

#include "es2/es2_host.h"
#include "tests/fakes/fake_host.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Checks the process-wide ES 2.0 holder against the fake library: first that building it resolves
// the entries silently, then that calls through its table reach the fake's log with their
// arguments intact. Each test starts with fake_reset, because the exact call counts asserted here
// need a log of their own. The holder itself is kept between tests, so a test that wants to watch
// it being built has to drop the old one first.
class Es2HostOnFake : public ::testing::Test {
 protected:
  void SetUp() override { fake_reset(); }
};

TEST_F(Es2HostOnFake, BuildsOneQuietHolder) {
  // Without this the getter could hand back a holder built earlier, and any load message would
  // have been printed before the capture began.
  Es2HostPointer().Reset(nullptr);
  CaptureStdout();
  SEs2Host* host = GetEs2Host();
  EXPECT_EQ(GetEs2Host(), host);
  const std::string out = GetCapturedStdout();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->HasFailed());
  EXPECT_EQ(out.find("Error loading library"), std::string::npos) << out;
  EXPECT_EQ(out.find(qv::es2_host_text::kCouldNotLoad), std::string::npos) << out;
  for (u32 id = kEs2FirstCallId; id <= kEs2LastCallId; ++id) EXPECT_NE(host->GetCoreEntry(id), nullptr) << id;
  EXPECT_EQ(host->molvekToggleWireframe, nullptr);
  EXPECT_EQ(host->molvekGetTexLevelParameterfv, nullptr);
  for (void* slot : host->ext) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(fake_call_count(), 0u) << "building the holder calls nothing";
}

TEST_F(Es2HostOnFake, EntriesTakeTheirOwnArgumentTypes) {
  SEs2Host* host = GetEs2Host();
  host->core.glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  host->core.glUniform2f(-3, 1.5f, -2.0f);
  host->core.glLineWidth(2.5f);
  host->core.glVertexAttrib4f(7, 0.0f, 1.0f, 2.0f, 3.0f);

  const auto clear = fake::Calls("glClearColor");
  ASSERT_EQ(clear.size(), 1u);
  // Every float passed above is exact in binary, so plain equality with a double literal works
  // without a tolerance.
  EXPECT_EQ(clear[0]->args[0].f, 0.25);
  EXPECT_EQ(clear[0]->args[3].f, 1.0);
  const auto uniform = fake::Calls("glUniform2f");
  ASSERT_EQ(uniform.size(), 1u);
  EXPECT_EQ(uniform[0]->args[0].i, -3);
  EXPECT_EQ(uniform[0]->args[1].f, 1.5);
  EXPECT_EQ(uniform[0]->args[2].f, -2.0);
  const auto width = fake::Calls("glLineWidth");
  ASSERT_EQ(width.size(), 1u);
  EXPECT_EQ(width[0]->args[0].f, 2.5);
  const auto attrib = fake::Calls("glVertexAttrib4f");
  ASSERT_EQ(attrib.size(), 1u);
  EXPECT_EQ(attrib[0]->args[0].u, 7u);
  EXPECT_EQ(attrib[0]->args[4].f, 3.0);
}

}  // namespace
