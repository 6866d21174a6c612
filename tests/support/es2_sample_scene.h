#pragma once
// The bundled ES 2.0 sample: a small scene of a few frames, recorded as a
// 64-bit recorder would have written it, built with the trace writer and the
// EGL and ES 2.0 record builders. The build turns it into a file that the
// README's run command replays; the Mesa tests build variants of it.
//
// Every frame clears to kSampleClear and draws two quads:
// - left: a 2x2 texture (red, green / blue, white from bottom-left), vertex
//   positions from a vertex buffer, texture coordinates from a client-side
//   array, tint white;
// - right: positions and texture coordinates from client-side arrays, drawn
//   with client-side indices at the white texel, tinted with the frame's
//   colour from SampleTint (a uniform that changes every frame).
// The recorded attribute and uniform locations (3, 5 and 7, 9) are not the
// ones Mesa hands out, so the replay has to map them.
#include <array>
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

struct SSampleOptions {
  int frames = 4;
  int windowWidth = 320;   // the recorded window
  int windowHeight = 240;
  bool brokenLink = false;  // a fragment shader that cannot link with its vertex shader
  unsigned long long windowHandle = 0x99;  // recorded native window
  // From 14 the draws record each block's attribute index; before, the
  // blocks only come in attribute order.
  unsigned traceVersion = kCurrentVersion;
  // End with eglMakeCurrent(none) and eglTerminate, as an application does.
  // In-process tests leave it out: Mesa unloads its driver on terminate,
  // which LeakSanitizer then reports as leaks.
  bool terminate = true;
  // Before each frame's draws, records built to make the library read
  // memory the player does not own or spin on a count (a negative first,
  // huge counts, an index past its block, row length and skips, a texture
  // past every limit, a short border colour, a query of three values): the
  // player refuses or pads each, and the frame is drawn as without them.
  bool hostileRecords = false;
};

using SampleColour = std::array<int, 3>;  // 8-bit RGB

inline constexpr SampleColour kSampleClear = {51, 51, 51};
// Texels of the left quad, by quadrant as seen on screen.
inline constexpr SampleColour kSampleBottomLeft = {255, 0, 0};
inline constexpr SampleColour kSampleBottomRight = {0, 255, 0};
inline constexpr SampleColour kSampleTopLeft = {0, 0, 255};
inline constexpr SampleColour kSampleTopRight = {255, 255, 255};
// The right quad's colour in frame f (0-based).
SampleColour SampleTint(int frame);

// Where a point in normalised device coordinates lands in a width x height
// window: {x, y} from the bottom-left corner.
std::array<int, 2> SamplePixel(float x, float y, int width, int height);

// Quads in normalised device coordinates: x from -0.9 to -0.1 (left) and
// 0.1 to 0.9 (right), y from -0.8 to 0.8.
inline constexpr float kLeftQuad[4] = {-0.9f, -0.8f, -0.1f, 0.8f};
inline constexpr float kRightQuad[4] = {0.1f, -0.8f, 0.9f, 0.8f};

Bytes BuildEs2SampleTrace(const SSampleOptions& options = {});
bool WriteEs2SampleTrace(const std::string& path, const SSampleOptions& options = {});

}  // namespace qv::test
