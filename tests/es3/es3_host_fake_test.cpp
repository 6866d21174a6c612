// SEs3Host on the fake libGLESv2, which exports all of GLES3/gl3.h.
#include <gtest/gtest.h>

#include <string>

#include "es2/es2_calls.h"
#include "es2/es2_host.h"
#include "es3/es3_calls.h"
#include "es3/es3_host.h"
#include "support/call_id.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"

namespace {

using qv::test::IdNumber;

// The recorder numbers the holder's entries from the family's first id.
u32 EntryOf(Es3Id id) { return IdNumber(id) - FamilyBuilding(IdNumber(id))->firstId; }

TEST(Es3Host, NumbersItsEntriesAsTheRecorderAndBindsThemAll) {
  // The ES 2.0 block in call-id order but for entries 30-37, sorted by name.
  const char* const sorted[8] = {"glDeleteProgram", "glDeleteRenderbuffers", "glDeleteShader", "glDeleteTextures",
                                 "glDepthFunc",     "glDepthMask",           "glDepthRangef",  "glDetachShader"};
  // Entries 30 to 37 are compared with the sorted list, so 30 is glDeleteProgram; the others among
  // the first 142 must equal the ES 2.0 name at the same distance from the first call id.
  for (u32 k = 0; k < 142; ++k) {
    const char* expected = k >= 30 && k < 38 ? sorted[k - 30] : GetEs2CoreEntryName(kEs2FirstCallId + k);
    EXPECT_STREQ(GetEs3HostEntryName(k), expected) << k;
  }
  EXPECT_STREQ(GetEs2CoreEntryName(IdNumber(Es2Id::glDeleteTextures)), "glDeleteTextures") << "entry 30 of SEs2Host";
  EXPECT_STREQ(GetEs3HostEntryName(EntryOf(Es3Id::glReadBuffer)), "glReadBuffer");
  EXPECT_STREQ(GetEs3HostEntryName(EntryOf(Es3Id::glGetInternalformativ)), "glGetInternalformativ");
  // An index past the last name gives null instead of reading beyond the table.
  EXPECT_EQ(GetEs3HostEntryName(246), nullptr);

  fake_reset();
  SEs3Host* host = GetEs3Host();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->HasFailed());
  for (u32 k = 0; k < kEs3HostEntries; ++k) EXPECT_NE(host->GetEntry(k), nullptr) << GetEs3HostEntryName(k);
  EXPECT_EQ(host->GetEntry(kEs3HostEntries), nullptr);
  // The typed member and the numbered entry must be the same pointer. If the order of the members
  // and that of the names drifted apart, a call would reach the wrong function.
  EXPECT_EQ(reinterpret_cast<void*>(host->core.glTexStorage3D), host->GetEntry(EntryOf(Es3Id::glTexStorage3D)));
  EXPECT_EQ(GetEs3Host(), host) << "kept";
  // A call through the member must land in the fake's log, which shows that the pointer is bound
  // to the right export and not merely set.
  host->core.glReadBuffer(GL_BACK);
  ASSERT_EQ(fake::Calls("glReadBuffer").size(), 1u);
}

}  // namespace
