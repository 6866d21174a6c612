// The ES 2.0 host holder on a fake libGLESv2 without glReleaseShaderCompiler
// (its own executable, linked to that variant; see CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>

#include "es2/es2_host.h"
#include "support/call_id.h"
#include "tests/fakes/fake_host.h"

namespace {

using qv::test::IdNumber;

// Builds the holder through GetEs2Host on a library that lacks one core name, then checks the
// printed lines, the entry table and a real call. The lines must come in order: the missing name,
// the failed entry points, then the getter's own line.
TEST(Es2HostMissingEntry, IsReportedAndTheHolderServesTheRest) {
  fake_reset();
  testing::internal::CaptureStdout();
  SEs2Host* host = GetEs2Host();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->HasFailed());

  const std::string missing = "QUORVANE(M) Error loading library glReleaseShaderCompiler\n";
  const std::string failed = std::string("QUORVANE(M) ") + qv::es2_host_text::kEntryPointsFailed + "\n";
  const std::string getter = std::string("QUORVANE(M) ") + qv::es2_host_text::kCouldNotLoad + "\n";
  const size_t a = out.find(missing), b = out.find(failed), c = out.find(getter);
  ASSERT_NE(a, std::string::npos) << out;
  ASSERT_NE(b, std::string::npos) << out;
  ASSERT_NE(c, std::string::npos) << out;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // The search resumes just past the first report, so a second one for any name would be found.
  EXPECT_EQ(out.find("Error loading library", a + missing.size()), std::string::npos) << "one line per missing name";

  for (u32 id = kEs2FirstCallId; id <= kEs2LastCallId; ++id) {
    SCOPED_TRACE(GetEs2CoreEntryName(id));
    // Comparing two truth values checks both directions: the missing id is null and every other id
    // is not.
    EXPECT_EQ(host->GetCoreEntry(id) == nullptr, id == IdNumber(Es2Id::glReleaseShaderCompiler));
  }
  EXPECT_EQ(GetEs2Host(), host) << "the holder is kept and used all the same";

  // The library stays open behind the entries that were found.
  host->core.glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_EQ(fake::Calls("glClear").size(), 1u);
  EXPECT_EQ(fake::Calls("glClear")[0]->args[0].u, u64{GL_COLOR_BUFFER_BIT});
}

}  // namespace
