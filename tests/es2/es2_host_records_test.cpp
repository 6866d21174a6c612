// The ES 2.0 host holder on the machine's libraries: the system's ES 2.0
// library (every core name, none of the optional ones) and the ES 1.1
// library standing in for a library that lacks core names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "es2/es2_host.h"
#include "support/call_id.h"

namespace {

using qv::test::IdNumber;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Loads real system libraries into SEs2Host and compares its entry table with what dlsym finds
// under the same names. Printed output is captured around construction, because the holder reports
// missing names on stdout and by HasFailed instead of throwing; a library that cannot be opened at
// all does throw. The last tests cover the shared holder behind GetEs2Host and the TraceScopedPtr
// type that owns a single object.
constexpr const char* kSystemEs2 = "libGLESv2.so.2";
constexpr const char* kSystemEs1 = "libGLESv1_CM.so.1";  // has glClear, lacks glAttachShader

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Checked at compile time, so a table entry of another signature stops the build before any test
// runs.
static_assert(std::is_same_v<decltype(SEs2CoreTable::glClearColor), void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>,
              "entries are typed by their Khronos prototypes");

TEST(Es2Host, FullLibraryLoadsQuietlyWithoutOptionalNames) {
  CaptureStdout();
  SEs2Host host(kSystemEs2);
  const std::string out = GetCapturedStdout();
  EXPECT_FALSE(host.HasFailed());
  EXPECT_FALSE(Contains(out, "Error loading library")) << out;
  EXPECT_FALSE(Contains(out, "Quorvane ES2 - ERROR")) << out;
  for (u32 id = kEs2FirstCallId; id <= kEs2LastCallId; ++id) {
    SCOPED_TRACE(GetEs2CoreEntryName(id));
    // The name and the slot are both looked up by id, so a table shifted by one entry would give a
    // different address here.
    EXPECT_EQ(host.GetCoreEntry(id), dlsym(host.handle, GetEs2CoreEntryName(id)));
    // dlsym gives null for a name it cannot find, and two nulls would pass the comparison above.
    EXPECT_NE(host.GetCoreEntry(id), nullptr);
  }
  EXPECT_EQ(host.molvekToggleWireframe, nullptr);
  EXPECT_EQ(host.molvekGetTexImage, nullptr);
  EXPECT_EQ(host.molvekGetTexLevelParameteriv, nullptr);
  EXPECT_EQ(host.molvekGetTexLevelParameterfv, nullptr);
  for (void* slot : host.ext) EXPECT_EQ(slot, nullptr);
}

// Table order, not alphabetical order, in a few places.
TEST(Es2Host, CoreTableRunsInCallIdOrder) {
  SEs2Host host(kSystemEs2);
  EXPECT_STREQ(GetEs2CoreEntryName(IdNumber(Es2Id::glDeleteTextures)), "glDeleteTextures");
  EXPECT_STREQ(GetEs2CoreEntryName(IdNumber(Es2Id::glDeleteProgram)), "glDeleteProgram");
  EXPECT_STREQ(GetEs2CoreEntryName(IdNumber(Es2Id::glGenerateMipmap)), "glGenerateMipmap");
  EXPECT_EQ(host.GetCoreEntry(Es2Id::glDeleteTextures), dlsym(host.handle, "glDeleteTextures"));
  EXPECT_EQ(reinterpret_cast<void*>(host.core.glDeleteProgram), dlsym(host.handle, "glDeleteProgram"));
  EXPECT_EQ(host.GetCoreEntry(Es2Id::glGetIntegerv), reinterpret_cast<void*>(host.core.glGetIntegerv));
  // One id before the table and one after it must give null instead of reading a neighbouring
  // entry.
  EXPECT_EQ(GetEs2CoreEntryName(kEs2FirstCallId - 1), nullptr);
  EXPECT_EQ(GetEs2CoreEntryName(kEs2LastCallId + 1), nullptr);
  EXPECT_EQ(host.GetCoreEntry(kEs2LastCallId + 1), nullptr);
}

TEST(Es2Host, MissingCoreNamesAreReportedAndTheRestKept) {
  CaptureStdout();
  SEs2Host host(kSystemEs1);
  const std::string out = GetCapturedStdout();
  EXPECT_TRUE(host.HasFailed());
  EXPECT_TRUE(Contains(out, "QUORVANE(M) Error loading library glAttachShader\n")) << out;
  EXPECT_FALSE(Contains(out, "Error loading library glViewport")) << "ES 1.1 has glViewport";
  EXPECT_TRUE(Contains(out, std::string("QUORVANE(M) ") + qv::es2_host_text::kEntryPointsFailed)) << out;
  EXPECT_EQ(host.core.glAttachShader, nullptr);
  EXPECT_NE(host.core.glClear, nullptr);
  EXPECT_NE(host.core.glViewport, nullptr);
  // The names found are still called, so the library stays open.
  EXPECT_NE(host.handle, nullptr);
}

TEST(Es2Host, UnloadableLibraryThrows) {
  CaptureStdout();
  try {
    SEs2Host host("libqv_no_such_library.so");
    ADD_FAILURE() << "no throw";
  } catch (const CHostLibException& e) {
    EXPECT_EQ(e.GetCode(), CHostLibException::kNotLoaded);
  }
  // gtest allows one stdout capture at a time, so this one is closed even though its text is not
  // used.
  GetCapturedStdout();
}

TEST(Es2Host, GetterBuildsOneHolder) {
  // Drops a holder that an earlier test may have built, so that the first GetEs2Host below builds
  // one inside the capture.
  Es2HostPointer().Reset(nullptr);
  CaptureStdout();
  SEs2Host* first = GetEs2Host();
  SEs2Host* second = GetEs2Host();
  const std::string out = GetCapturedStdout();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first->HasFailed());
  EXPECT_FALSE(Contains(out, qv::es2_host_text::kCouldNotLoad)) << out;
}

// Counts live objects: construction adds one and destruction takes one away, so a leak leaves
// alive above 0 and a double delete takes it below.
struct Counted {
  static int alive;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(Es2Host, ScopedPointerOwnsOneObject) {
  {
    TraceScopedPtr<Counted> ptr;
    CaptureStdout();
    // Get on an empty pointer returns null and also prints a line, which is why the capture starts
    // before it.
    EXPECT_EQ(ptr.Get(), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "Error refering empty TraceScopedPtr\n");
    ptr.Reset(new Counted);
    ptr.Reset(new Counted);
    EXPECT_EQ(Counted::alive, 1) << "a reset destroys the object held before";
    CaptureStdout();
    EXPECT_NE(ptr.Get(), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
  }
  // The inner scope has ended, so the pointer's destructor must have deleted the second object.
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
