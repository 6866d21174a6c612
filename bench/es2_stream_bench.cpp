// Heap a frame of a long ES 2.0 trace that streams part of a 256 KB vertex
// buffer with glBufferSubData every frame, as glmark2's buffer scene does
// (four dispersed 8 KB ranges a frame), and draws from it. Two lengths of
// the trace are loaded in memory (calls, trackers and frame snapshots); what
// a frame adds is printed beside the bytes it wrote, and beside what a frame
// of the same calls adds when they write to a target no tracker follows
// (the calls alone). The longer trace is then played on the fake host in
// each mode.
#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/loaded_trace_bench.h"
#include "es2/es2_calls.h"

namespace {

using namespace qv::test;
using qv::test::WindowTrace;

constexpr i64 kBufferBytes = 256 * 1024;
constexpr i64 kRangeBytes = 8 * 1024;
constexpr i64 kRangeOffsets[] = {0, 72 * 1024, 136 * 1024, 248 * 1024};

// streamTarget GL_ARRAY_BUFFER streams into the buffer; another target
// gives the same calls with nothing for the trackers to follow.
std::string WriteTrace(int frames, GLenum streamTarget) {
  WindowTrace w;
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
                                       .Scalar(kEsGLenum, streamTarget)
                                       .SignedScalar(kEsGLintptr, offset)
                                       .SignedScalar(kEsGLsizeiptr, kRangeBytes)
                                       .DataBlock(0xA000, std::vector<u8>(kRangeBytes, u8(f))));
    }
    w.Gl(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {}, true));
    w.Swap();
  }
  return w.Write("es2_stream_bench_" + std::to_string(frames) + "_" + std::to_string(streamTarget) + ".qvt");
}

// Heap bytes a frame adds to the loaded trace.
size_t HeapPerFrame(GLenum streamTarget) {
  constexpr int kShort = 200, kLong = 1200;
  const std::string shortTrace = WriteTrace(kShort, streamTarget), longTrace = WriteTrace(kLong, streamTarget);
  const size_t perFrame =
      (qv::bench::LoadedHeapBytes(longTrace) - qv::bench::LoadedHeapBytes(shortTrace)) / (kLong - kShort);
  std::remove(shortTrace.c_str());
  std::remove(longTrace.c_str());
  return perFrame;
}

}  // namespace

int main() {
  const size_t perFrame = HeapPerFrame(GL_ARRAY_BUFFER), callsAlone = HeapPerFrame(GL_COPY_READ_BUFFER);
  const size_t written = std::size(kRangeOffsets) * kRangeBytes;
  std::printf("256 KB vertex buffer, %zu bytes written a frame by glBufferSubData\n", written);
  std::printf("heap bytes per frame: %zu (%zd beyond the bytes written; the same calls untracked: %zu)\n", perFrame,
              static_cast<ptrdiff_t>(perFrame) - static_cast<ptrdiff_t>(written), callsAlone);
  constexpr int kFrames = 1200;
  const std::string trace = WriteTrace(kFrames, GL_ARRAY_BUFFER);
  for (auto mode : {qv::bench::EPlayMode::kLoaded, qv::bench::EPlayMode::kStreamed, qv::bench::EPlayMode::kAnalysed})
    std::printf("%d frames, %s: %.3f s\n", kFrames, qv::bench::ModeName(mode), qv::bench::PlaySeconds(trace, mode));
  std::remove(trace.c_str());
  return 0;
}
