#pragma once
// The EGL traces written for the runs on Mesa: one recorded display, config,
// window surface and context on a recorded 320 x 240 window, brought up and
// then presenting frames.
#include <EGL/egl.h>

#include <functional>

#include "support/egl_records.h"
#include "support/trace_writer.h"

namespace qv::test {

inline constexpr u32 kDpy = 0x1;
inline constexpr u32 kConfig = 0x33;
inline constexpr u32 kSurface = 0x20;
inline constexpr u32 kContext = 0x30;
inline constexpr u64 kWindow = 0x99;
inline constexpr u32 kWidth = 320;
inline constexpr u32 kHeight = 240;

// Adds a frame's own calls before its swap; frames count from 1.
using FrameBody = std::function<void(TraceWriter&, u32 frame)>;

// Display, initialise, config, window surface, context, make current.
inline void AddBringUp(TraceWriter& writer, EglRecordBuilder& egl, u32 surface = kSurface, u32 context = kContext) {
  auto add = [&writer](const SEglRecord& record) { writer.Record(record.id, record.payload); };
  add(egl.GetDisplay(kDpy, 0));
  add(egl.Initialize(kDpy));
  add(egl.ChooseConfig(kDpy, kRgba8WindowConfig, kConfig));
  add(egl.CreateWindowSurface(surface, kDpy, kConfig, {kWindow, kWidth, kHeight}, {}, kRgba8WindowConfig));
  add(egl.BindAPI(EGL_OPENGL_ES_API));
  add(egl.CreateContext(context, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
  add(egl.MakeCurrent(kDpy, surface, surface, context));
}

// count frames, each ending in eglSwapBuffers on surface.
inline void AddFrames(TraceWriter& writer, EglRecordBuilder& egl, u32 count, const FrameBody& frameBody,
                      u32 surface = kSurface) {
  for (u32 f = 1; f <= count; ++f) {
    if (frameBody) frameBody(writer, f);
    const SEglRecord swap = egl.SwapBuffers(kDpy, surface, f);
    writer.Record(swap.id, swap.payload);
  }
}

}  // namespace qv::test
