// Heap a frame of a long ES 2.0 trace that streams part of a 256 KB vertex
// buffer with glBufferSubData every frame, as glmark2's buffer scene does
// (four dispersed 8 KB ranges a frame), and draws from it. Two lengths of
// the trace are loaded in memory (calls, trackers and frame snapshots); what
// a frame adds is printed beside the bytes it wrote. The longer trace is
// then played on the fake host in each mode.
#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/loaded_trace_bench.h"

namespace {

using namespace qv::test;
using qv::bench::Es2SceneWriter;

constexpr i64 kBufferBytes = 256 * 1024;
constexpr i64 kRangeBytes = 8 * 1024;
constexpr i64 kRangeOffsets[] = {0, 72 * 1024, 136 * 1024, 248 * 1024};

std::string WriteTrace(int frames) {
  Es2SceneWriter w;
  w.Gl(Es2Id::glGenBuffers, Es2Payload().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {1}));
  w.Gl(Es2Id::glBindBuffer, Es2Payload().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 1));
  w.Gl(Es2Id::glBufferData, Es2Payload()
                                .Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                .SignedScalar(kEsGLsizeiptr, kBufferBytes)
                                .DataBlock(0x9000, std::vector<u8>(kBufferBytes, 0))
                                .Scalar(kEsGLenum, GL_STREAM_DRAW));
  w.Gl(Es2Id::glEnableVertexAttribArray, Es2Payload().Scalar(kEsGLuint, 0));
  w.Gl(Es2Id::glVertexAttribPointer, Es2Payload()
                                         .Scalar(kEsGLuint, 0)
                                         .SignedScalar(kEsGLint, 4)
                                         .Scalar(kEsGLenum, GL_FLOAT)
                                         .Scalar(kEsGLboolean, 0)
                                         .SignedScalar(kEsGLsizei, 0)
                                         .Pointer(0));
  for (int f = 0; f < frames; ++f) {
    for (i64 offset : kRangeOffsets) {
      w.Gl(Es2Id::glBufferSubData, Es2Payload()
                                       .Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                       .SignedScalar(kEsGLintptr, offset)
                                       .SignedScalar(kEsGLsizeiptr, kRangeBytes)
                                       .DataBlock(0xA000, std::vector<u8>(kRangeBytes, u8(f))));
    }
    w.Gl(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {}, true));
    w.Swap();
  }
  return w.Write("es2_stream_bench_" + std::to_string(frames) + ".qvt");
}

}  // namespace

int main() {
  constexpr int kShort = 200, kLong = 1200;
  const std::string shortTrace = WriteTrace(kShort), longTrace = WriteTrace(kLong);
  const size_t shortHeap = qv::bench::LoadedHeapBytes(shortTrace);
  const size_t longHeap = qv::bench::LoadedHeapBytes(longTrace);
  const size_t perFrame = (longHeap - shortHeap) / (kLong - kShort);
  const size_t written = std::size(kRangeOffsets) * kRangeBytes;
  std::printf("256 KB vertex buffer, %zu bytes written a frame by glBufferSubData\n", written);
  std::printf("heap bytes per frame: %zu (%zd beyond the bytes written)\n", perFrame,
              static_cast<ptrdiff_t>(perFrame) - static_cast<ptrdiff_t>(written));
  for (auto mode : {qv::bench::EPlayMode::kLoaded, qv::bench::EPlayMode::kStreamed, qv::bench::EPlayMode::kAnalysed})
    std::printf("%d frames, %s: %.3f s\n", kLong, qv::bench::ModeName(mode), qv::bench::PlaySeconds(longTrace, mode));
  std::remove(shortTrace.c_str());
  std::remove(longTrace.c_str());
  return 0;
}
