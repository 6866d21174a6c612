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
    auto bind = MakeCall<CEs2_glBindTexture_v1>();
    bind->m_target.value = GL_TEXTURE_2D;
    bind->m_texture.value = u32(t);
    bind->UpdateState(live);
    auto image = MakeCall<CEs2_glTexImage2D_v1>();
    image->m_target.value = GL_TEXTURE_2D;
    image->m_format.value = image->m_internalformat.value = GL_RGBA;
    image->m_type.value = GL_UNSIGNED_BYTE;
    image->m_width.value = image->m_height.value = 64;
    image->m_alignment.value = 4;
    SetBytes(image->m_pixels, std::vector<u8>(64 * 64 * 4, u8(t)));
    image->UpdateState(live);
    calls.push_back(std::move(bind));
    calls.push_back(std::move(image));
  }
  auto bindBuffer = MakeCall<CEs2_glBindBuffer_v1>();
  bindBuffer->m_target.value = GL_ARRAY_BUFFER;
  bindBuffer->m_buffer.value = 1;
  bindBuffer->UpdateState(live);
  auto data = MakeCall<CEs2_glBufferData_v1>();
  data->m_target.value = GL_ARRAY_BUFFER;
  data->m_size.value = 4096;
  data->m_usage.value = GL_STREAM_DRAW;
  SetBytes(data->m_data, std::vector<u8>(4096, 0));
  data->UpdateState(live);
  auto sub = MakeCall<CEs2_glBufferSubData_v1>();
  sub->m_target.value = GL_ARRAY_BUFFER;
  sub->m_size.value = 4096;
  SetBytes(sub->m_data, std::vector<u8>(4096, 1));
  auto uniform = MakeCall<CEs2_glUniform1f_v1>();
  uniform->m_location.value = 0;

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
