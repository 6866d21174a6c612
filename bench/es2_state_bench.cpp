// Heap held by the ES 2.0 frame snapshots of a long trace kept in memory:
// textures uploaded once, a uniform changed and a 4 KiB vertex buffer
// streamed with glBufferSubData every frame. Each frame takes the loader's
// snapshot step (a copy of the tracker). Prints the heap bytes each frame
// adds.
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tests/state/es2_state_support.h"

namespace {
using namespace qv::test;
size_t Heap() { return mallinfo2().uordblks; }
}  // namespace

int main() {
  constexpr int kFrames = 10000;
  constexpr int kTextures = 64;
  ContextState live;
  std::vector<std::unique_ptr<CApiCall>> calls;  // the loaded trace owns its calls
  for (int t = 1; t <= kTextures; ++t) {
    auto bind = BuildCall<CEs2_glBindTexture_v1>(GL_TEXTURE_2D, t);
    bind->UpdateState(live);
    auto image = BuildCall<CEs2_glTexImage2D_v1>(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 Block(64 * 64 * 4, u8(t)), 4);
    image->UpdateState(live);
    calls.push_back(std::move(bind));
    calls.push_back(std::move(image));
  }
  BuildCall<CEs2_glBindBuffer_v1>(GL_ARRAY_BUFFER, 1)->UpdateState(live);
  auto data = BuildCall<CEs2_glBufferData_v1>(GL_ARRAY_BUFFER, 4096, Block(4096, 0), GL_STREAM_DRAW);
  data->UpdateState(live);
  auto sub = BuildCall<CEs2_glBufferSubData_v1>(GL_ARRAY_BUFFER, 0, 4096, Block(4096, 1));
  // One uniform call whose value the frames change in place.
  auto uniform = BuildCall<CEs2_glUniform1f_v1>(0, 0.0f);

  std::vector<std::shared_ptr<const ContextState>> snapshots;
  snapshots.reserve(kFrames);
  const size_t before = Heap();
  for (int f = 0; f < kFrames; ++f) {
    uniform->m_x.value = float(f);
    uniform->UpdateState(live);
    sub->UpdateState(live);
    snapshots.push_back(std::make_shared<const ContextState>(live));
  }
  const size_t after = Heap();
  std::printf("frames %d, textures %d (64x64 RGBA), streamed buffer 4096 bytes\n", kFrames, kTextures);
  std::printf("heap bytes per frame: %zu\n", (after - before) / kFrames);
  return 0;
}
