/*
 * Keeps the process-wide tables that turn recorded EGL handles into live ones, together with the
 * geometry of the surface being drawn to. A recorded display leads to a live display, and that
 * live display is then the outer key for surfaces, contexts, configs and sizes. Sizes are kept per
 * surface and copied into the single remembered geometry when their surface becomes current, or
 * when they change while it is. A display therefore has to be mapped before its objects can be
 * found through it.
 */
#include "egl/egl_object_maps.h"

namespace {

// Stand-in size for a live surface that reports 1 x 1.
constexpr i32 kFallbackWidth = 640;
constexpr i32 kFallbackHeight = 480;

// All state sits in one object, so assigning a fresh one resets everything together. The four
// sizes and liveDisplay are the remembered geometry; they start at 0, which is also what a query
// gets before anything is stored.
struct SEglMapsState {
  i32 liveWidth = 0;
  i32 liveHeight = 0;
  i32 recordedWidth = 0;
  i32 recordedHeight = 0;
  EGLDisplay liveDisplay = EGL_NO_DISPLAY;
  TKeyedTable<SKeyedNodeLive> displays;            // recorded display -> live display
  TKeyedTable<SKeyedNodeLiveKey> nativeDisplays;   // live display -> native display
  SEglPerDisplayTable surfaces;
  SEglPerDisplayTable contexts;
  SEglPerDisplayTable configs;
  // live display -> (recorded surface -> its sizes)
  TKeyedTable<TKeyedNode<uintptr_t, TKeyedTable<TKeyedNode<u64, SSurfaceSizes>>>> surfaceSizes;
  // The last surface passed to MakeSurfaceCurrent. Both halves are compared, because the same
  // recorded handle may exist on two displays.
  EGLDisplay currentDisplay = EGL_NO_DISPLAY;
  u64 currentSurface = 0;
};

SEglMapsState& State() {
  static SEglMapsState state;
  return state;
}

uintptr_t Key(EGLDisplay display) { return reinterpret_cast<uintptr_t>(display); }

// A value of -1 asks and any other value tells. With 800 remembered, an argument of -1 becomes
// 800, while 1024 replaces the 800. Zero is stored like any other size.
void Exchange(i32& argument, i32& remembered) {
  if (argument == -1) {
    argument = remembered;
  } else {
    remembered = argument;
  }
}

// An absent handle and one stored with a null live handle both give 0, so a creation that failed
// reads as not mapped.
uintptr_t Lookup(const SEglPerDisplayTable& table, EGLDisplay display, u64 recorded) {
  if (recorded == 0) return 0;
  const SEglHandleTable* handles = table.Find(Key(display));
  if (!handles) return 0;
  const uintptr_t* live = handles->Find(recorded);
  return live ? *live : 0;
}

// Creates the display's inner table on demand and overwrites an earlier live handle under the same
// key.
void Store(SEglPerDisplayTable& table, EGLDisplay display, u64 recorded, uintptr_t live) {
  table.FindOrInsert(Key(display)).FindOrInsert(recorded) = live;
}

void Forget(SEglPerDisplayTable& table, EGLDisplay display, u64 recorded) {
  if (SEglHandleTable* handles = table.Find(Key(display))) handles->Erase(recorded);
}

// The pointer leads into the table, so writing through it changes the kept sizes.
SSurfaceSizes* SizesOf(EGLDisplay display, u64 recorded) {
  auto* sizes = State().surfaceSizes.Find(Key(display));
  return sizes ? sizes->Find(recorded) : nullptr;
}

bool IsCurrent(EGLDisplay display, u64 recorded) {
  return State().currentDisplay == display && State().currentSurface == recorded;
}

// One side of 1 replaces both: 1 x 720 becomes 640 x 480. A failed query of -1 x -1 passes through
// unchanged.
void FallBackFromOneByOne(i32& width, i32& height) {
  if (width == 1 || height == 1) {
    width = kFallbackWidth;
    height = kFallbackHeight;
  }
}

// Works on a copy because SyncWindowGeometry writes the remembered value into any argument that is
// -1, and the kept sizes must not pick up another surface's numbers.
void SyncCurrent(const SSurfaceSizes& sizes, EGLDisplay display) {
  SSurfaceSizes s = sizes;
  SyncWindowGeometry(s.liveWidth, s.liveHeight, s.recordedWidth, s.recordedHeight, display);
}

i32 CountOf(const SEglPerDisplayTable& table, EGLDisplay display) {
  const SEglHandleTable* handles = table.Find(Key(display));
  return handles ? handles->Count() : 0;
}

}  // namespace

void SyncWindowGeometry(i32& liveWidth, i32& liveHeight, i32& recordedWidth, i32& recordedHeight,
                        EGLDisplay& display) {
  SEglMapsState& s = State();
  Exchange(liveWidth, s.liveWidth);
  Exchange(liveHeight, s.liveHeight);
  Exchange(recordedWidth, s.recordedWidth);
  Exchange(recordedHeight, s.recordedHeight);
  if (display == EGL_NO_DISPLAY) {
    display = s.liveDisplay;
  } else {
    s.liveDisplay = display;
  }
}

EGLDisplay EglObjectMaps::GetLiveDisplay(u64 recordedDisplay) {
  if (recordedDisplay == 0) return EGL_NO_DISPLAY;
  const uintptr_t* live = State().displays.Find(recordedDisplay);
  return live ? reinterpret_cast<EGLDisplay>(*live) : EGL_NO_DISPLAY;
}

void EglObjectMaps::SetDisplay(u64 recordedDisplay, EGLDisplay liveDisplay, uintptr_t nativeDisplay) {
  State().displays.FindOrInsert(recordedDisplay) = Key(liveDisplay);
  State().nativeDisplays.FindOrInsert(Key(liveDisplay)) = nativeDisplay;
}

void EglObjectMaps::RemoveDisplay(u64 recordedDisplay) {
  SEglMapsState& s = State();
  const uintptr_t* found = s.displays.Find(recordedDisplay);
  if (!found) return;
  // Copied out before the erase below, since found points into the entry being removed. The live
  // value is still needed as the key of the other tables.
  const uintptr_t live = *found;
  s.displays.Erase(recordedDisplay);
  s.nativeDisplays.Erase(live);
  s.surfaces.Erase(live);
  s.contexts.Erase(live);
  s.configs.Erase(live);
  s.surfaceSizes.Erase(live);
}

uintptr_t EglObjectMaps::GetNativeDisplay(EGLDisplay liveDisplay) {
  if (liveDisplay == EGL_NO_DISPLAY) return 0;
  const uintptr_t* native = State().nativeDisplays.Find(Key(liveDisplay));
  return native ? *native : 0;
}

EGLSurface EglObjectMaps::GetLiveSurface(EGLDisplay liveDisplay, u64 recordedSurface) {
  return reinterpret_cast<EGLSurface>(Lookup(State().surfaces, liveDisplay, recordedSurface));
}

void EglObjectMaps::SetSurface(EGLDisplay liveDisplay, u64 recordedSurface, EGLSurface liveSurface) {
  Store(State().surfaces, liveDisplay, recordedSurface, reinterpret_cast<uintptr_t>(liveSurface));
}

void EglObjectMaps::RemoveSurface(EGLDisplay liveDisplay, u64 recordedSurface) {
  Forget(State().surfaces, liveDisplay, recordedSurface);
  if (auto* sizes = State().surfaceSizes.Find(Key(liveDisplay))) sizes->Erase(recordedSurface);
}

void EglObjectMaps::SetSurfaceSizes(EGLDisplay liveDisplay, u64 recordedSurface, i32 liveWidth, i32 liveHeight,
                                    i32 recordedWidth, i32 recordedHeight) {
  // Has to run before negative sides are turned into 0. A live -1 x 1 becomes 640 x 480, whereas
  // -1 x 720 is stored as 0 x 720.
  FallBackFromOneByOne(liveWidth, liveHeight);
  SEglMapsState& s = State();
  const SSurfaceSizes sizes{liveWidth < 0 ? 0 : liveWidth, liveHeight < 0 ? 0 : liveHeight,
                            recordedWidth == -1 ? s.recordedWidth : recordedWidth,
                            recordedHeight == -1 ? s.recordedHeight : recordedHeight};
  s.surfaceSizes.FindOrInsert(Key(liveDisplay)).FindOrInsert(recordedSurface) = sizes;
  // Sizes of a surface that is not current stay in the table until MakeSurfaceCurrent hands them
  // over.
  if (IsCurrent(liveDisplay, recordedSurface)) SyncCurrent(sizes, liveDisplay);
}

const SSurfaceSizes* EglObjectMaps::FindSurfaceSizes(EGLDisplay liveDisplay, u64 recordedSurface) {
  return SizesOf(liveDisplay, recordedSurface);
}

void EglObjectMaps::MakeSurfaceCurrent(EGLDisplay liveDisplay, u64 recordedSurface, i32 liveWidth, i32 liveHeight) {
  SEglMapsState& s = State();
  // Noted before the sizes are looked up, so a surface without any also counts as current. If
  // SetSurfaceSizes later gives it some, they reach the geometry at once.
  s.currentDisplay = liveDisplay;
  s.currentSurface = recordedSurface;
  FallBackFromOneByOne(liveWidth, liveHeight);
  SSurfaceSizes* sizes = SizesOf(liveDisplay, recordedSurface);
  if (!sizes) {
    // Copied after the fallback, so a 300 x 200 pbuffer counts as recorded at 300 x 200. A side of
    // -1 is -1 in both copies and leaves both remembered values alone.
    i32 recordedWidth = liveWidth, recordedHeight = liveHeight;
    SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, liveDisplay);
    return;
  }
  // The surface's entry is updated as well as the geometry, so a live window resized since its
  // creation keeps its new size when it is made current again.
  if (liveWidth != -1) sizes->liveWidth = liveWidth;
  if (liveHeight != -1) sizes->liveHeight = liveHeight;
  SyncCurrent(*sizes, liveDisplay);
}

void EglObjectMaps::RecordSurfaceSize(EGLDisplay liveDisplay, u64 recordedSurface, i32 width, i32 height) {
  SSurfaceSizes* sizes = SizesOf(liveDisplay, recordedSurface);
  // A surface without an entry is not given one here, because its live size would be unknown.
  if (!sizes) return;
  sizes->recordedWidth = width;
  sizes->recordedHeight = height;
  if (IsCurrent(liveDisplay, recordedSurface)) SyncCurrent(*sizes, liveDisplay);
}

EGLContext EglObjectMaps::GetLiveContext(EGLDisplay liveDisplay, u64 recordedContext) {
  return reinterpret_cast<EGLContext>(Lookup(State().contexts, liveDisplay, recordedContext));
}

void EglObjectMaps::SetContext(EGLDisplay liveDisplay, u64 recordedContext, EGLContext liveContext) {
  Store(State().contexts, liveDisplay, recordedContext, reinterpret_cast<uintptr_t>(liveContext));
}

void EglObjectMaps::RemoveContext(EGLDisplay liveDisplay, u64 recordedContext) {
  Forget(State().contexts, liveDisplay, recordedContext);
}

void EglObjectMaps::RemoveDisplayObjects(EGLDisplay liveDisplay) {
  SEglMapsState& s = State();
  // Only the inner tables are emptied. The display and native display tables are left out, so the
  // recorded display still resolves and can be initialised again.
  for (SEglPerDisplayTable* table : {&s.surfaces, &s.contexts, &s.configs}) {
    if (SEglHandleTable* handles = table->Find(Key(liveDisplay))) handles->Clear();
  }
  s.surfaceSizes.Erase(Key(liveDisplay));
}

// The hit is reported apart from the handle, so a cached null config still counts as found. On a
// miss the output is not written.
bool EglObjectMaps::FindConfig(EGLDisplay liveDisplay, u64 recordedConfig, EGLConfig* liveConfig) {
  const SEglHandleTable* handles = State().configs.Find(Key(liveDisplay));
  const uintptr_t* live = handles ? handles->Find(recordedConfig) : nullptr;
  if (!live) return false;
  *liveConfig = reinterpret_cast<EGLConfig>(*live);
  return true;
}

void EglObjectMaps::SetConfig(EGLDisplay liveDisplay, u64 recordedConfig, EGLConfig liveConfig) {
  Store(State().configs, liveDisplay, recordedConfig, reinterpret_cast<uintptr_t>(liveConfig));
}

void EglObjectMaps::ResetForTesting() { State() = SEglMapsState(); }

i32 EglObjectMaps::SurfaceCount(EGLDisplay liveDisplay) { return CountOf(State().surfaces, liveDisplay); }
i32 EglObjectMaps::ContextCount(EGLDisplay liveDisplay) { return CountOf(State().contexts, liveDisplay); }
i32 EglObjectMaps::ConfigCount(EGLDisplay liveDisplay) { return CountOf(State().configs, liveDisplay); }
