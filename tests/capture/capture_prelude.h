#pragma once
// Included first by the generated entry points of the frame-capture libEGL.so
// and by its hooks.
#include <EGL/egl.h>

#define CAPTURE_EXPORT __attribute__((visibility("default")))

namespace capture {
using ProcFn = void (*)(void);
struct Proc {
  const char* name;
  ProcFn fn;
};
// The wrapper's own entry points, ended by a null name.
extern const Proc kWrapperProcs[];
// The entry point of the system's EGL library, or null.
void* RealProc(const char* name);
}  // namespace capture
