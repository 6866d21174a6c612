// The ES 3.0 host holder on a fake libGLESv2 without glTexStorage3D (its own
// executable, linked to that variant; see CMakeLists.txt).
#include <gtest/gtest.h>
#include <unistd.h>

#include "es2/es2_host.h"
#include "es3/es3_host.h"

namespace {

TEST(Es3HostMissingEntry, EndsTheProcessAfterReportingIt) {
  // The ES 2.0 holder goes on with what it found; this one cannot.
  ASSERT_NE(GetEs2Host(), nullptr);
  EXPECT_FALSE(GetEs2Host()->HasFailed());
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the console lines, for the matcher
        GetEs3Host();
      },
      testing::ExitedWithCode(255),
      "QUORVANE\\(M\\) Error loading library glTexStorage3D\n"
      "QUORVANE\\(M\\) Quorvane ES2 - ERROR: failed to load entry points from host library");
}

}  // namespace
