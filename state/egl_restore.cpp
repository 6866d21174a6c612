/*
 * Brings the live EGL objects from the state the current tracker describes to the one a snapshot
 * saved. Records are keyed by recorded handles, and EglObjectMaps translates these to the live
 * ones. For surfaces and contexts, what the snapshot lacks is destroyed first, then what is
 * missing is created; after that the saved binding is made current and leftover displays are
 * terminated. Objects found in both states are kept. A failed creation is logged, marks the
 * outcome as failed and removes the record from the saved state.
 */
#include "state/egl_restore.h"

#include <EGL/egl.h>

#include <vector>

#include "base/log.h"
#include "egl/egl_config.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_host.h"
#include "egl/egl_object_maps.h"
#include "playback/native_windows.h"
#include "state/egl_state.h"

namespace text = qv::egl_restore_text;

namespace {

// data() of an empty vector need not be null, so the empty case is turned into the null list EGL
// reads as no attributes.
const EGLint* ListOrNull(const TEglAttribCopy& list) { return list.empty() ? nullptr : list.data(); }

// Marks which records of one of the current tracker's tables a saved
// record matches; the unmatched ones are what the snapshot lacks.
template <typename Table>
class CMatchFlags {
 public:
  // The table is held by reference and flags go by position, so it must not change while this
  // object is in use.
  explicit CMatchFlags(const Table& table) : m_table(table), m_flags(table.Count(), 0) {}

  // Flags and answers whether the current table holds a record with this
  // key for which same(record) holds.
  template <typename Same>
  bool Match(u64 key, Same same) {
    // PositionOf answers Count() for an unknown key, which must be ruled out before At(i).
    const size_t i = m_table.PositionOf(key);
    if (i == m_table.Count() || !same(m_table.At(i))) return false;
    m_flags[i] = 1;
    return true;
  }
  bool Kept(size_t i) const { return m_flags[i] != 0; }

 private:
  const Table& m_table;
  std::vector<u8> m_flags;
};

class CEglRestore {
 public:
  CEglRestore(SEglState& saved, const SEglState& current, WindowSystemCallbacks* callbacks)
      : m_host(GetEglHost()), m_saved(saved), m_current(current), m_callbacks(callbacks), m_displays(current.m_displays) {}

  SEglRestoreOutcome Run() {
    // eglGetError also resets the error it returns, so errors left by earlier calls do not show up
    // in the checks below.
    DropErrors(2);
    Displays();
    Surfaces();
    Contexts();
    MakeCurrent();
    // Teardown comes last: it reads the display flags set by Displays(), and the stale surfaces
    // and contexts need their display alive to be destroyed.
    Teardown();
    DropErrors(2);
    return m_outcome;
  }

 private:
  void DropErrors(int times) {
    for (int i = 0; i < times; ++i) m_host->core.eglGetError();
  }

  // Releases the live binding once, before anything it may use is
  // destroyed; the saved binding is then made current again in any case.
  void Release(EGLDisplay live) {
    if (m_released || m_current.m_currentContext == 0 || live == EGL_NO_DISPLAY) return;
    m_host->core.eglMakeCurrent(live, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Also tells MakeCurrent() that the binding is gone, so it binds again even when the saved and
    // current bindings are equal.
    m_released = true;
  }

  void BindApi() {
    // eglCreateContext makes a context for the API bound at that time, so a display set up here
    // gets the saved API bound before Contexts() runs.
    if (m_saved.m_boundApi != 0) m_host->core.eglBindAPI(m_saved.m_boundApi);
  }

  void Displays() {
    m_saved.m_displays.ForEach([&](u64, const SEglDisplayRecord& record) {
      const SEglDisplayRecord* known = nullptr;
      // The key alone decides here: the lambda accepts every record found and only hands out its
      // address.
      m_displays.Match(record.display, [&](const SEglDisplayRecord& c) {
        known = &c;
        return true;
      });
      EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
      if (known != nullptr) {
        // A display known to both sides needs work only if the snapshot had it initialized and the
        // current state does not; the reverse case is left as it is.
        if (record.initialized == 1 && known->initialized == 0 && live != EGL_NO_DISPLAY) {
          m_host->core.eglInitialize(live, nullptr, nullptr);
          EglContextReady = 1;
          BindApi();
        }
        return;
      }
      // The maps may still hold a live display the current tracker does not list; it is then used
      // again instead of asking for a new one.
      if (live == EGL_NO_DISPLAY) {
        const uintptr_t native = GetOrCreateNativeDisplay(m_callbacks, record.nativeDisplay);
        live = m_host->core.eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
        EglObjectMaps::SetDisplay(record.display, live, native);
      }
      if (record.initialized == 1) {
        m_host->core.eglInitialize(live, nullptr, nullptr);
        EglContextReady = 1;
      }
      BindApi();
      DropErrors(2);
    });
    DropErrors(2);
  }

  // Stale surfaces go first: a window takes one surface at a time.
  void Surfaces() {
    // A handle whose config or display differs counts as two objects. If surface 7 has config 1
    // now and config 2 in the snapshot, Match fails, so 7 is added to wanted and its flag stays 0:
    // the old one is destroyed, then a new one is created under the same key.
    CMatchFlags<TEglSurfaceTable> flags(m_current.m_windowSurfaces);
    std::vector<const SEglWindowSurfaceRecord*> wanted;
    m_saved.m_windowSurfaces.ForEach([&](u64, const SEglWindowSurfaceRecord& record) {
      const bool kept = flags.Match(record.surface, [&](const SEglWindowSurfaceRecord& c) {
        return c.display == record.display && c.config == record.config;
      });
      if (!kept) wanted.push_back(&record);
    });
    for (size_t i = 0; i < m_current.m_windowSurfaces.Count(); ++i) {
      if (flags.Kept(i)) continue;
      const SEglWindowSurfaceRecord& record = m_current.m_windowSurfaces.At(i);
      const EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
      if (live == EGL_NO_DISPLAY) continue;
      const bool bound = m_current.m_currentDisplay == record.display &&
                         (m_current.m_drawSurface == record.surface || m_current.m_readSurface == record.surface);
      // EGL puts off destroying a surface that is still current, which would keep its window taken
      // when the new surface is created.
      if (bound) Release(live);
      m_host->core.eglDestroySurface(live, EglObjectMaps::GetLiveSurface(live, record.surface));
      EglObjectMaps::RemoveSurface(live, record.surface);
    }
    DropErrors(2);
    std::vector<u64> failed;
    for (const SEglWindowSurfaceRecord* record : wanted) {
      if (!CreateSurface(*record)) failed.push_back(record->surface);
    }
    // Erased only after the loop, because wanted points at records inside this table.
    for (u64 key : failed) m_saved.m_windowSurfaces.Erase(key);
  }

  bool CreateSurface(const SEglWindowSurfaceRecord& record) {
    const EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
    if (live == EGL_NO_DISPLAY) return true;  // skipped, as the replay would
    const EGLConfig config = GetLiveConfig(live, record.config, ListOrNull(record.configAttribs));
    const uintptr_t window = GetOrCreateNativeWindow(m_callbacks, record.window.handle,
                                                     static_cast<i32>(record.window.width),
                                                     static_cast<i32>(record.window.height));
    // Clears any older error, so the one read after the creation belongs to it.
    m_host->core.eglGetError();
    // The recorded surface attributes named the recording platform's options.
    const EGLSurface surface =
        m_host->core.eglCreateWindowSurface(live, config, static_cast<EGLNativeWindowType>(window), nullptr);
    const EGLint error = m_host->core.eglGetError();
    if (surface == EGL_NO_SURFACE) {
      qv::LogError(text::kSurfaceFailed, static_cast<unsigned>(error), static_cast<unsigned long long>(record.surface));
      m_outcome.failed = true;
      return false;
    }
    m_host->core.eglGetError();
    // The live size is stored next to the recorded window size, as the two can differ when the
    // window is created smaller than recorded.
    const i32 width = Query(live, surface, EGL_WIDTH);
    EglObjectMaps::SetSurfaceSizes(live, record.surface, width, Query(live, surface, EGL_HEIGHT),
                                   static_cast<i32>(record.window.width), static_cast<i32>(record.window.height));
    EglObjectMaps::SetSurface(live, record.surface, surface);
    return true;
  }

  // Stale contexts go first too, each released before it is destroyed.
  void Contexts() {
    CMatchFlags<TEglContextTable> flags(m_current.m_contexts);
    std::vector<const SEglContextRecord*> wanted;
    m_saved.m_contexts.ForEach([&](u64, const SEglContextRecord& record) {
      const bool kept = flags.Match(record.context, [&](const SEglContextRecord& c) {
        return c.display == record.display && c.config == record.config;
      });
      if (kept) {
        // Remembered for CreateContext(), which must tell a share context that lived through the
        // restore from one made during it.
        m_surviving.push_back(record.context);
      } else {
        wanted.push_back(&record);
      }
    });
    for (size_t i = 0; i < m_current.m_contexts.Count(); ++i) {
      if (flags.Kept(i)) continue;
      const SEglContextRecord& record = m_current.m_contexts.At(i);
      const EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
      if (live == EGL_NO_DISPLAY) continue;
      const EGLContext context = EglObjectMaps::GetLiveContext(live, record.context);
      // Whatever is bound is released here, even if it is not this context; MakeCurrent() binds
      // the saved one afterwards.
      Release(live);
      m_host->core.eglDestroyContext(live, context);
      m_host->core.eglGetError();
      EglObjectMaps::RemoveContext(live, record.context);
    }
    DropErrors(2);
    std::vector<u64> failed;
    for (const SEglContextRecord* record : wanted) {
      if (!CreateContext(*record)) failed.push_back(record->context);
    }
    for (u64 key : failed) m_saved.m_contexts.Erase(key);
  }

  bool Surviving(u64 context) const {
    for (u64 c : m_surviving)
      if (c == context) return true;
    return false;
  }

  bool CreateContext(const SEglContextRecord& record) {
    const EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
    if (live == EGL_NO_DISPLAY) return true;
    const EGLConfig config = GetLiveConfig(live, record.config, ListOrNull(record.configAttribs));
    const EGLContext share = EglObjectMaps::GetLiveContext(live, record.shareContext);
    m_host->core.eglGetError();
    const EGLContext context = m_host->core.eglCreateContext(live, config, share, ListOrNull(record.contextAttribs));
    const EGLint error = m_host->core.eglGetError();
    if (context == EGL_NO_CONTEXT) {
      qv::LogError(text::kContextFailed, static_cast<unsigned>(error), static_cast<unsigned long long>(record.context));
      m_outcome.failed = true;
      return false;
    }
    EglObjectMaps::SetContext(live, record.context, context);
    // A new context starts without GL objects unless it shares those of a context that survived.
    // The flag therefore concerns only the context the snapshot has current: sharing with a
    // survivor leaves it clear, sharing with none or with one just created sets it.
    if (record.context == m_saved.m_currentContext && !Surviving(record.shareContext)) m_outcome.freshContext = true;
    return true;
  }

  i32 Query(EGLDisplay live, EGLSurface surface, EGLint attribute) {
    // Starts at 0, so a query that fails without writing a value gives a size of 0.
    EGLint value = 0;
    m_host->core.eglQuerySurface(live, surface, attribute, &value);
    m_host->core.eglGetError();
    return value;
  }

  void MakeCurrent() {
    const SEglState& s = m_saved;
    const SEglState& c = m_current;
    if (s.m_currentDisplay == 0) {
      // The frame starts with nothing current.
      Release(EglObjectMaps::GetLiveDisplay(c.m_currentDisplay));
      return;
    }
    const bool same = s.m_currentDisplay == c.m_currentDisplay && s.m_currentContext == c.m_currentContext &&
                      s.m_drawSurface == c.m_drawSurface && s.m_readSurface == c.m_readSurface;
    // With an equal binding that was never released, the live one still stands and eglMakeCurrent
    // is skipped.
    if (same && !m_released) return;
    // A context or surface it needs is missing: the frame is not drawn.
    if (m_outcome.failed) return;
    const EGLDisplay live = EglObjectMaps::GetLiveDisplay(s.m_currentDisplay);
    if (live == EGL_NO_DISPLAY) return;
    const EGLContext context = EglObjectMaps::GetLiveContext(live, s.m_currentContext);
    const EGLSurface draw = EglObjectMaps::GetLiveSurface(live, s.m_drawSurface);
    const EGLSurface read = EglObjectMaps::GetLiveSurface(live, s.m_readSurface);
    const EGLBoolean made = m_host->core.eglMakeCurrent(live, draw, read, context);
    const EGLint error = m_host->core.eglGetError();
    if (made != EGL_TRUE) {
      qv::LogError(text::kMakeCurrentFailed, static_cast<unsigned>(error),
                   static_cast<unsigned long long>(s.m_currentContext));
      m_outcome.failed = true;
      return;
    }
    // Without a draw surface there is no size to query or record.
    if (draw == EGL_NO_SURFACE) return;
    const i32 width = Query(live, draw, EGL_WIDTH);
    // Only the draw surface's size is passed on; the read surface has no part in it.
    EglObjectMaps::MakeSurfaceCurrent(live, s.m_drawSurface, width, Query(live, draw, EGL_HEIGHT));
  }

  void Teardown() {
    for (size_t i = 0; i < m_current.m_displays.Count(); ++i) {
      if (m_displays.Kept(i)) continue;
      const SEglDisplayRecord& record = m_current.m_displays.At(i);
      const EGLDisplay live = EglObjectMaps::GetLiveDisplay(record.display);
      if (live != EGL_NO_DISPLAY) {
        // The saved state must not name a display that is about to be terminated as its current
        // one.
        if (record.display == m_saved.m_currentDisplay) m_saved.m_currentDisplay = 0;
        if (record.display == m_current.m_currentDisplay) Release(live);
        m_host->core.eglTerminate(live);
        // Dropping the mapping makes a later restore that needs this display open it again instead
        // of using the terminated handle.
        EglObjectMaps::RemoveDisplay(record.display);
      }
      DropErrors(2);
    }
  }

  SEglHost* m_host;
  SEglState& m_saved;
  const SEglState& m_current;
  WindowSystemCallbacks* m_callbacks;
  CMatchFlags<TEglDisplayTable> m_displays;
  std::vector<u64> m_surviving;  // saved contexts that existed live before
  bool m_released = false;
  SEglRestoreOutcome m_outcome;
};

}  // namespace

// The second parameter is unused. The saved state is edited: records that could not be created are
// erased and its current display may be cleared, so afterwards it can hold less than the snapshot
// did. The current state is only read and still describes the time before the restore.
SEglRestoreOutcome RestoreEglState(SEglState& saved, u32, const SEglState& current,
                                   WindowSystemCallbacks* callbacks) {
  return CEglRestore(saved, current, callbacks).Run();
}
