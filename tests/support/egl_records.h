#pragma once
// EGL call records for test traces: each builder gives the record id and its
// payload (recorded EGL error first, then the return value and parameters in
// the layout the trace version uses), written with RecordWriter from the
// format alone. Recorded handles are the recording platform's 32-bit values.
//
//   EglRecordBuilder egl(14);
//   trace.Add(egl.GetDisplay(/*ret*/ 1, /*native*/ 0));
//   trace.Add(egl.CreateWindowSurface(1, 0x10, 0x20, {0x99, 320, 240}, {}, kRgba8Config));
#include <EGL/egl.h>

#include <vector>

#include "base/types.h"
#include "support/call_id.h"
#include "support/record_writer.h"

namespace qv::test {

struct SEglRecord {
  EglId id{};
  std::vector<u8> payload;
};

struct SRecordedWindow {
  u64 handle = 0;
  u32 width = 0;
  u32 height = 0;
};

// An attribute list as recorded: pointer, count, the words (EGL_NONE included
// when the list has it). An empty vector is a null list.
using AttribWords = std::vector<EGLint>;

class EglRecordBuilder {
 public:
  explicit EglRecordBuilder(u32 traceVersion = 14, std::vector<i8> typeSizes = Host64TypeSizes())
      : m_version(traceVersion), m_sizes(std::move(typeSizes)) {}

  // The recorded EGL error every following record carries (EGL_SUCCESS by
  // default).
  EglRecordBuilder& WithError(EGLint error) {
    m_error = error;
    return *this;
  }

  SEglRecord ChooseConfig(u32 dpy, const AttribWords& attribs, u32 config, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord CreateContext(u32 ret, u32 dpy, u32 config, u32 share, const AttribWords& contextAttribs,
                           const AttribWords& configAttribs) const;
  SEglRecord CreatePbufferSurface(u32 ret, u32 dpy, u32 config, const AttribWords& attribs) const;
  SEglRecord CreateWindowSurface(u32 ret, u32 dpy, u32 config, SRecordedWindow win, const AttribWords& attribs,
                                 const AttribWords& configAttribs) const;
  SEglRecord DestroyContext(u32 dpy, u32 ctx, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord DestroySurface(u32 dpy, u32 surface, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord GetDisplay(u32 ret, u32 nativeDisplay) const;
  SEglRecord GetError(EGLint ret) const;
  SEglRecord Initialize(u32 dpy, EGLint major = 1, EGLint minor = 4, EGLBoolean ret = EGL_TRUE) const;
  // Layout by trace version: the config and its list follow from version 9.
  SEglRecord MakeCurrent(u32 dpy, u32 draw, u32 read, u32 ctx, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord QuerySurface(u32 dpy, u32 surface, EGLint attribute, EGLint value, EGLBoolean ret = EGL_TRUE) const;
  // Layout by trace version: frame number from 9, frame size and image from
  // 10 (a size of 0 x 0: none recorded).
  SEglRecord SwapBuffers(u32 dpy, u32 surface, u32 frame = 0, EGLBoolean ret = EGL_TRUE, u32 width = 0,
                         u32 height = 0) const;
  SEglRecord Terminate(u32 dpy, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord WaitNative(EGLint engine, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord SwapInterval(u32 dpy, EGLint interval, EGLBoolean ret = EGL_TRUE) const;
  SEglRecord BindAPI(EGLenum api, EGLBoolean ret = EGL_TRUE) const;
  // A record of an id without parameters (eglWaitGL, eglQueryAPI, ...): the
  // error and a return value of the given Es type.
  SEglRecord NoArguments(EglId id, int returnEsType, u64 ret) const;

  RecordWriter Writer() const;  // a writer with this builder's type sizes
  u32 Version() const { return m_version; }

 private:
  RecordWriter Start() const;  // the recorded error written
  static void Attribs(RecordWriter& w, const AttribWords& words);

  u32 m_version;
  std::vector<i8> m_sizes;
  EGLint m_error = EGL_SUCCESS;
};

// A recorded config list that Mesa's llvmpipe matches on a depth-24 X screen.
inline const AttribWords kRgba8WindowConfig = {EGL_RED_SIZE,        8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE, 8,
                                               EGL_ALPHA_SIZE,      8, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                                               EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
inline const AttribWords kEs2ContextAttribs = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace qv::test
