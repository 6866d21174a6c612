/*
 * Keeps one trace writer and one EGL record builder in step, so that EGL records and GL payloads
 * land in a single trace in the order they are added. Begin has to come first because it makes the
 * context current; the caller's GL calls follow, and End closes the sequence and returns the
 * bytes.
 */
#pragma once
// An ES 1.1 trace drawn in one recorded window of kWidth x kHeight: Begin
// brings EGL up with an ES 1.1 context, sets the viewport to the window and
// the clear colour to grey 0.2; End swaps once and takes EGL down.
#include <EGL/egl.h>

#include "es1/es1_calls.h"
#include "support/call_id.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace qv::test {

class Es1WindowTrace {
 public:
  static constexpr int kWidth = 160, kHeight = 120;

  // Writer and builder must share version and type sizes, or the EGL records would not have the
  // layout the header announces.
  Es1WindowTrace() : m_trace(Header()), m_egl(kCurrentVersion, Host64TypeSizes()) {}

  void Add(const SEglRecord& record) { m_trace.Record(record.id, record.payload); }
  void Add(FamilyCallId auto id, const RecordWriter& w) { m_trace.Record(id, w.Payload()); }
  static RecordWriter Gl() { return Es2Payload(); }

  void Begin() {
    const AttribWords config = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE, 8,
                                EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
    Add(m_egl.GetDisplay(kDisplay, 0));
    Add(m_egl.Initialize(kDisplay));
    // The config recorded as chosen here is the one that the surface and context calls below name.
    Add(m_egl.ChooseConfig(kDisplay, config, kConfig));
    Add(m_egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x99, kWidth, kHeight}, {}, config));
    Add(m_egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE}, config));
    Add(m_egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
    Add(Es1Id::glViewport, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, kWidth)
                       .SignedScalar(kEsGLsizei, kHeight));
    Add(Es1Id::glClearColor,
        Gl().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 1));
  }
  Bytes End() {
    Add(m_egl.SwapBuffers(kDisplay, kSurface, 1));
    // The zero handles release context and surfaces before the display is terminated.
    Add(m_egl.MakeCurrent(kDisplay, 0, 0, 0));
    Add(m_egl.Terminate(kDisplay));
    return m_trace.Build();
  }

 private:
  static constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;

  static TraceHeader Header() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    header.version = kCurrentVersion;
    return header;
  }
  TraceWriter m_trace;
  EglRecordBuilder m_egl;
};

}  // namespace qv::test
