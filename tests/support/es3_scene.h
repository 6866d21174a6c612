#pragma once
// An ES 3.0 scene of a few frames, recorded as a 64-bit recorder would have
// written it. Every frame clears to kEs3SceneClear and draws, all sampling
// layer 1 (green) of a 1 x 1 x 2 volume texture through a sampler object:
// - two instances of a quad from a vertex array object (offsets with divisor
//   1, indices in its element buffer) at (-0.5, 0) and (0.5, 0), half-size
//   0.4; the offsets first put them at y -0.5 and are rewritten by a
//   glBufferSubData after a mapped range of the buffer is unmapped;
// - a quad from client arrays (glDrawRangeElements, vertex array 0) from
//   x -0.1 to 0.1, y 0.6 to 0.9;
// then fences and waits on them.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/egl_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace qv::test {

// An RGBA8 window config that renders ES 3.0.
extern const AttribWords kEs3WindowConfig;

struct SEs3SceneOptions {
  int frames = 2;
  int windowWidth = 160;  // the recorded window
  int windowHeight = 120;
  // The texture's and the client quad's blocks cut short (a damaged trace).
  bool shortBlocks = false;
  // GL_PRIMITIVE_RESTART_FIXED_INDEX on, and the client quad drawn as two
  // strips split by the restart index.
  bool primitiveRestart = false;
};

inline constexpr std::array<int, 3> kEs3SceneClear = {51, 51, 51};
inline constexpr std::array<int, 3> kEs3SceneQuads = {0, 255, 0};

Bytes BuildEs3Scene(const SEs3SceneOptions& options = {});
bool WriteEs3Scene(const std::string& path, const SEs3SceneOptions& options = {});

}  // namespace qv::test
