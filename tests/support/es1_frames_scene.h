#pragma once
// An ES 1.1 trace of frames that draw with state made in earlier frames:
// frame 1 brings EGL up, uploads a texture, sets a light and enables the
// client arrays; every frame moves a lit, textured quad with the modelview
// matrix; frame 2 ends with a glPushMatrix that frame 4 pops, and frame 3
// dims the light for the frames after it.
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

Bytes BuildEs1FramesScene(int frames = 5);
bool WriteEs1FramesScene(const std::string& path, int frames = 5);

}  // namespace qv::test
