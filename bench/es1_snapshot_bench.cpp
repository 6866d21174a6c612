// Heap held by the per-frame ES 1.1 snapshots of a long trace: textures
// uploaded once, then a modelview change in every one of 10,000 frames. The
// tracker is driven as the loader drives it: the frame's change, then a copy
// into the frame's snapshot and the end of in-place writes. A flat copy of
// the whole state per frame would hold about 60 KB a frame.
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "state/es1_context_state.h"

namespace {

constexpr int kFrames = 10000;
constexpr int kTextures = 8;
constexpr size_t kTextureBytes = 256 * 256 * 4;

size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main() {
  // The recorded pixel blocks belong to the calls, not to the snapshots.
  std::vector<std::vector<u8>> pixels(kTextures, std::vector<u8>(kTextureBytes, 0x80));
  std::vector<std::shared_ptr<const Es1ContextState>> snapshots;
  snapshots.reserve(kFrames);

  const size_t before = HeapInUse();
  Es1ContextState tracker;
  for (u32 t = 0; t < kTextures; ++t) {
    SEs1TextureLevelRecord& level = tracker.EditTextures().FindOrInsert(t + 1).FindOrInsert(0);
    level.m_texture = t + 1;
    level.m_data.Borrow(pixels[t].data());
    level.m_held = pixels[t].size();
    level.m_width = level.m_height = 256;
    level.m_format = level.m_internalFormat = GL_RGBA;
    level.m_type = GL_UNSIGNED_BYTE;
  }
  for (int f = 0; f < kFrames; ++f) {
    tracker.EditStack(kEs1ModelviewStack).Top()[12] = static_cast<float>(f);
    snapshots.push_back(std::make_shared<const Es1ContextState>(tracker));
    tracker.MarkDataBorrowed();
  }
  const size_t after = HeapInUse();
  std::printf("ES 1.1 snapshots: %d frames, %zu heap bytes, %zu bytes per frame (a flat copy: %zu)\n", kFrames,
              after - before, (after - before) / kFrames,
              sizeof(SEs1FixedState) + kEs1StackCount * sizeof(SEs1MatrixStack));
  return 0;
}
