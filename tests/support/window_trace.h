#pragma once
// A trace of GL calls drawn in one recorded window: the constructor brings
// EGL up with a context of the given client version (1, 2 or 3) and makes it
// current; Swap ends a frame. The analysis player restores its frames.
#include <EGL/egl.h>

#include <string>

#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace qv::test {

class WindowTrace {
 public:
  static constexpr u32 kDpy = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;

  explicit WindowTrace(i32 clientVersion = 2) : m_trace(Header()) {
    Egl(m_egl.GetDisplay(kDpy, 0));
    Egl(m_egl.Initialize(kDpy));
    Egl(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig));
    Egl(m_egl.CreateContext(kContext, kDpy, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE},
                            kRgba8WindowConfig));
    Egl(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext));
  }
  // A call of any GL family by its id.
  template <class Id>
  WindowTrace& Gl(Id id, const RecordWriter& r) {
    m_trace.Record(static_cast<u16>(id), r.Payload());
    return *this;
  }
  WindowTrace& Swap() {
    Egl(m_egl.SwapBuffers(kDpy, kSurface));
    return *this;
  }
  // Written to TempTracePath(name); the path.
  std::string Write(const std::string& name) const {
    const std::string path = TempTracePath(name);
    m_trace.WriteFile(path);
    return path;
  }

 private:
  static TraceHeader Header() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    return header;
  }
  void Egl(const SEglRecord& r) { m_trace.Record(r.id, r.payload); }
  TraceWriter m_trace;
  EglRecordBuilder m_egl{kCurrentVersion};
};

}  // namespace qv::test
