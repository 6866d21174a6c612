// Recorded-to-live EGL handle maps, the remembered window geometry, and the
// bounded copies of recorded attribute lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "calls/egl_value_types.h"
#include "egl/egl_config.h"
#include "egl/egl_object_maps.h"

namespace {

// Live handles as this machine has them: pointers above 4 GiB.
EGLDisplay LiveDisplay(uintptr_t n) { return reinterpret_cast<EGLDisplay>(0x5500'0000'0000ull + n * 0x1000); }
EGLSurface LiveSurface(uintptr_t n) { return reinterpret_cast<EGLSurface>(0x5600'0000'0000ull + n * 0x1000); }
EGLContext LiveContext(uintptr_t n) { return reinterpret_cast<EGLContext>(0x5700'0000'0000ull + n * 0x1000); }
EGLConfig LiveConfig(uintptr_t n) { return reinterpret_cast<EGLConfig>(0x5800'0000'0000ull + n * 0x1000); }

// The maps are static and shared by the whole process, so they are cleared on both sides of a
// test: entries left by an earlier test would change the counts and misses checked here, and
// entries left by this one would reach the next.
class EglObjectMapsTest : public testing::Test {
 protected:
  void SetUp() override { EglObjectMaps::ResetForTesting(); }
  void TearDown() override { EglObjectMaps::ResetForTesting(); }
};

// Starts with nothing but markers, -1 for a size and EGL_NO_DISPLAY for the display, so passing it
// to SyncWindowGeometry asks for each value and stores none.
struct SGeometry {
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay d = EGL_NO_DISPLAY;
};
// SyncWindowGeometry takes its arguments by reference and works both ways, so a call made only of
// markers is a plain read that leaves the remembered geometry as it was.
SGeometry Read() {
  SGeometry g;
  SyncWindowGeometry(g.lw, g.lh, g.rw, g.rh, g.d);
  return g;
}

TEST_F(EglObjectMapsTest, GeometryStoresWhatIsGivenAndFillsTheMarkers) {
  SGeometry fresh = Read();
  // Sizes that were never stored read as 0 after a reset; the -1 marker itself does not come back.
  EXPECT_EQ(fresh.lw, 0);
  EXPECT_EQ(fresh.rh, 0);
  EXPECT_EQ(fresh.d, EGL_NO_DISPLAY);

  i32 lw = -1, lh = -1, rw = 320, rh = 240;
  EGLDisplay d = EGL_NO_DISPLAY;
  SyncWindowGeometry(lw, lh, rw, rh, d);  // recorded size only
  // The second call knows only the live half and passes markers for the recorded half. A marker
  // must not overwrite what is remembered, or the 320 x 240 stored just before would be lost.
  lw = 800, lh = 480, rw = -1, rh = -1, d = LiveDisplay(1);
  SyncWindowGeometry(lw, lh, rw, rh, d);
  EXPECT_EQ(rw, 320);  // a marker receives the remembered value
  SGeometry g = Read();
  EXPECT_EQ(g.lw, 800);
  EXPECT_EQ(g.lh, 480);
  EXPECT_EQ(g.rw, 320);
  EXPECT_EQ(g.rh, 240);
  EXPECT_EQ(g.d, LiveDisplay(1));
}

TEST_F(EglObjectMapsTest, PerDisplayHandlesAreKeptApartAndHeldAtFullWidth) {
  const EGLDisplay a = LiveDisplay(1);
  const EGLDisplay b = LiveDisplay(2);
  EglObjectMaps::SetDisplay(0x1, a, 0);
  // Surfaces and contexts are keyed by the live display together with the recorded handle, which
  // is why recorded 0x20 is found under a and not under b.
  EglObjectMaps::SetSurface(a, 0x20, LiveSurface(1));
  EglObjectMaps::SetContext(a, 0x30, LiveContext(1));
  EXPECT_EQ(EglObjectMaps::GetLiveDisplay(0x1), a);
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(a, 0x20), LiveSurface(1));
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(b, 0x20), EGL_NO_SURFACE);
  EXPECT_EQ(EglObjectMaps::GetLiveContext(a, 0x30), LiveContext(1));
  EXPECT_EQ(EglObjectMaps::GetLiveContext(a, 0), EGL_NO_CONTEXT);
  EXPECT_EQ(EglObjectMaps::GetLiveContext(a, 0x31), EGL_NO_CONTEXT);
  EXPECT_EQ(EglObjectMaps::ContextCount(a), 1);  // a miss inserts nothing
  // Keys differing only in the high word are different handles.
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(a, 0x1'0000'0020ull), EGL_NO_SURFACE);

  // Setting a recorded handle again replaces its live handle, so the count stays at 1.
  EglObjectMaps::SetSurface(a, 0x20, LiveSurface(2));
  EXPECT_EQ(EglObjectMaps::SurfaceCount(a), 1);
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(a, 0x20), LiveSurface(2));
  EglObjectMaps::RemoveSurface(a, 0x20);
  // Removing a handle that was never set has to be harmless.
  EglObjectMaps::RemoveSurface(a, 0x99);
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(a, 0x20), EGL_NO_SURFACE);
}

TEST_F(EglObjectMapsTest, RemoveDisplayForgetsEverythingItOwned) {
  const EGLDisplay d = LiveDisplay(1);
  EglObjectMaps::SetDisplay(0x1, d, 0x77);
  EglObjectMaps::SetSurface(d, 0x20, LiveSurface(1));
  EglObjectMaps::SetContext(d, 0x30, LiveContext(1));
  EglObjectMaps::SetConfig(d, 0x33, LiveConfig(1));
  EglObjectMaps::RemoveDisplay(0x2);  // never set: nothing changes
  EXPECT_EQ(EglObjectMaps::GetNativeDisplay(d), 0x77u);
  EglObjectMaps::RemoveDisplay(0x1);
  EGLConfig cfg = nullptr;
  EXPECT_EQ(EglObjectMaps::GetLiveDisplay(0x1), EGL_NO_DISPLAY);
  EXPECT_EQ(EglObjectMaps::GetNativeDisplay(d), 0u);
  // These lookups use the live display directly. They show that the objects' own entries are gone,
  // not merely that recorded display 0x1 no longer leads to them.
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(d, 0x20), EGL_NO_SURFACE);
  EXPECT_EQ(EglObjectMaps::GetLiveContext(d, 0x30), EGL_NO_CONTEXT);
  EXPECT_FALSE(EglObjectMaps::FindConfig(d, 0x33, &cfg));
}

// What eglTerminate runs: the display's objects and configs go (the live
// library makes new configs on the next initialise), the display stays.
TEST_F(EglObjectMapsTest, RemoveDisplayObjectsKeepsTheDisplayAndForgetsConfigs) {
  const EGLDisplay d = LiveDisplay(1);
  EglObjectMaps::SetDisplay(0x1, d, 0x77);
  EglObjectMaps::SetSurface(d, 0x20, LiveSurface(1));
  EglObjectMaps::SetContext(d, 0x30, LiveContext(1));
  EglObjectMaps::SetConfig(d, 0x33, LiveConfig(1));
  EglObjectMaps::RemoveDisplayObjects(d);
  EGLConfig cfg = nullptr;
  // Unlike after RemoveDisplay, recorded 0x1 still leads to the same live display, so it can be
  // initialised again without being fetched anew.
  EXPECT_EQ(EglObjectMaps::GetLiveDisplay(0x1), d);
  EXPECT_EQ(EglObjectMaps::GetNativeDisplay(d), 0x77u);
  EXPECT_EQ(EglObjectMaps::SurfaceCount(d), 0);
  EXPECT_EQ(EglObjectMaps::ContextCount(d), 0);
  EXPECT_FALSE(EglObjectMaps::FindConfig(d, 0x33, &cfg));
}

// Lists are read as name and value pairs, and EGL_NONE ends a list only where a name is due. With
// three recorded elements, EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, there is one whole pair; the last name
// has no value and is dropped, and the terminator goes in its place.
TEST(EglAttribCopy, IsBoundedByTheRecordedCountAndAlwaysTerminated) {
  struct SCase {
    const char* what;
    std::vector<i32> recorded;
    std::vector<EGLint> live;
  };
  // A list of only EGL_NONE keeps its terminator, while a list without elements gives an empty
  // vector. The two must stay apart, because AttribsOrNull turns the empty one into a null
  // pointer.
  const SCase cases[] = {
      {"terminated", {EGL_RED_SIZE, 8, EGL_NONE}, {EGL_RED_SIZE, 8, EGL_NONE}},
      {"no terminator", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 24}, {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE}},
      {"dangling name", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE}, {EGL_RED_SIZE, 8, EGL_NONE}},
      {"stops at the first name EGL_NONE", {EGL_RED_SIZE, 8, EGL_NONE, 5, EGL_DEPTH_SIZE, 24}, {EGL_RED_SIZE, 8, EGL_NONE}},
      {"EGL_NONE as a value is a value", {EGL_CONFIG_CAVEAT, EGL_NONE, EGL_RED_SIZE, 8}, {EGL_CONFIG_CAVEAT, EGL_NONE, EGL_RED_SIZE, 8, EGL_NONE}},
      {"only EGL_NONE", {EGL_NONE}, {EGL_NONE}},
      {"no elements", {}, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SEglAttribList list;
    if (!c.recorded.empty()) {
      // Built element by element: Assign would stop at the terminator.
      list.count = static_cast<u32>(c.recorded.size());
      list.elements = std::make_unique<TintType<1>[]>(c.recorded.size());
      for (size_t k = 0; k < c.recorded.size(); ++k) list.elements[k].value = c.recorded[k];
      list.pointer.value = 0x1000;
    }
    EXPECT_EQ(BoundedAttribList(list), c.live);
  }
  // A list recorded with a pointer and a count but no elements gives null.
  SEglAttribList nullElements;
  // The count claims five elements while no array was assigned, so a copy that went by the count
  // alone would read through null.
  nullElements.count = 5;
  EXPECT_TRUE(BoundedAttribList(nullElements).empty());
  EXPECT_EQ(AttribsOrNull(BoundedAttribList(nullElements)), nullptr);
}

}  // namespace
