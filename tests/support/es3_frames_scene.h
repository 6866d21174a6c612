#pragma once
// An ES 3.0 trace for frame analysis: frame 1 makes everything the frames
// draw with (a program, a 3 x 1 x 4 volume texture at unpack alignment 1, a
// vertex array with its vertex and index buffers, the clear colour, the draw
// buffer of the default framebuffer); frame 2 rewrites layer 2 with a
// sub-image of another type (5_6_5 yellow over blue). Every frame clears and
// draws two quads with ES 3.0 draws only: one sampling layer (f - 1) % 4,
// one sampling layer 2, at places of its own. No samplers, uniform buffers,
// uint uniforms, integer attributes, divisors or texture storage, and no
// frame reads pixels of an earlier one.
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

Bytes BuildEs3FramesScene(int frames);
bool WriteEs3FramesScene(const std::string& path, int frames);

}  // namespace qv::test
