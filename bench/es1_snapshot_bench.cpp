// Heap held by the per-frame ES 1.1 snapshots of a long trace kept in
// memory: eight 256 x 256 textures uploaded once, then a modelview
// translation in each of 10,000 frames. The calls' own updates drive the
// tracker, and each frame takes the loader's snapshot step (a copy of the
// tracker). A flat copy of the whole state per frame would hold about 60 KB
// a frame.
#include <malloc.h>

#include <GLES/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "calls/api_call.h"
#include "es1/es1_calls.h"
#include "state/es1_context_state.h"
#include "support/call_records.h"
#include "trace/call_families.h"

namespace {

using namespace qv::test;

constexpr int kFrames = 10000;
constexpr u32 kTextures = 8;
constexpr i32 kSide = 256;

size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main() {
  // The loaded trace owns its calls; the tracker borrows their pixel blocks.
  std::vector<std::unique_ptr<CApiCall>> trace;
  Es1ContextState tracker;
  auto update = [&](CApiCall& call) { UpdateCallTracker(&call, {nullptr, &tracker, nullptr}); };
  const std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * 4, 0x80);
  for (u32 t = 1; t <= kTextures; ++t) {
    trace.push_back(BuildCall<CEs1_glBindTexture_v1>(GL_TEXTURE_2D, t));
    update(*trace.back());
    trace.push_back(BuildCall<CEs1_glTexImage2D_v1>(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA,
                                                    GL_UNSIGNED_BYTE, At{0x8000, pixels}, 4));
    update(*trace.back());
  }
  // One call whose value the frames change in place.
  auto translate = BuildCall<CEs1_glTranslatef_v1>(0.0f, 0.0f, 0.0f);

  std::vector<std::shared_ptr<const Es1ContextState>> snapshots;
  snapshots.reserve(kFrames);
  const size_t before = HeapInUse();
  for (int f = 0; f < kFrames; ++f) {
    translate->m_x.value = 0.001f;
    update(*translate);
    snapshots.push_back(std::make_shared<const Es1ContextState>(tracker));
  }
  const size_t after = HeapInUse();
  std::printf("frames %d, textures %u (%dx%d RGBA), a modelview change per frame\n", kFrames, kTextures, kSide, kSide);
  std::printf("heap bytes per frame: %zu (a flat copy of the state: %zu)\n", (after - before) / kFrames,
              sizeof(SEs1FixedState) + kEs1StackCount * sizeof(SEs1MatrixStack));
  return 0;
}
