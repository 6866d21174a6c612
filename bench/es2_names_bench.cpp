// The cost of many object names, two ways:
// - many names, many frames: 40,000 buffer names made at once, then each
//   frame gives one of them new contents; the heap a frame adds to the
//   loaded trace (its snapshots) is printed;
// - one record with 400,000 names: a glGenBuffers of 400,000 names and,
//   a frame later, a glDeleteBuffers of them all, timed in each mode of the
//   player on the fake host.
// Usage: es2_names_bench [frames of the first trace, 6000 by default].
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/loaded_trace_bench.h"
#include "es2/es2_calls.h"

namespace {

using namespace qv::test;
using qv::test::WindowTrace;

RecordWriter Names(u32 count) {
  std::vector<u64> names(count);
  for (u32 i = 0; i < count; ++i) names[i] = i + 1;
  return Es2Payload().SignedScalar(kEsGLsizei, static_cast<i64>(count)).Array(0x5000, kEsGLuint, count, names);
}

std::string WriteManyFrames(u32 names, int frames) {
  WindowTrace w;
  w.Gl(Es2Id::glGenBuffers, Names(names));
  for (int f = 0; f < frames; ++f) {
    const u32 name = 1 + static_cast<u32>(f) * 7919u % names;
    w.Gl(Es2Id::glBindBuffer, Es2Payload().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, name));
    w.Gl(Es2Id::glBufferData, Es2Payload()
                                  .Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                  .SignedScalar(kEsGLsizeiptr, 16)
                                  .DataBlock(0x9000, std::vector<u8>(16, u8(f)))
                                  .Scalar(kEsGLenum, GL_STATIC_DRAW));
    w.Swap();
  }
  return w.Write("es2_names_bench_frames_" + std::to_string(frames) + ".qvt");
}

std::string WriteOneRecord(u32 names) {
  WindowTrace w;
  w.Gl(Es2Id::glGenBuffers, Names(names)).Swap();
  w.Gl(Es2Id::glDeleteBuffers, Names(names)).Swap();
  w.Gl(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT)).Swap();
  return w.Write("es2_names_bench_record.qvt");
}

}  // namespace

int main(int argc, char** argv) {
  constexpr u32 kManyNames = 40000, kRecordNames = 400000;
  const int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
  const int fewer = frames / 6;
  const std::string few = WriteManyFrames(kManyNames, fewer), many = WriteManyFrames(kManyNames, frames);
  const size_t fewHeap = qv::bench::LoadedHeapBytes(few);
  const size_t manyHeap = qv::bench::LoadedHeapBytes(many);
  std::printf("%u buffer names, one given new contents a frame: heap bytes per frame %zu (%d frames: %.1f MiB)\n",
              kManyNames, (manyHeap - fewHeap) / static_cast<size_t>(frames - fewer), frames,
              static_cast<double>(manyHeap) / (1 << 20));
  std::remove(few.c_str());
  std::remove(many.c_str());

  const std::string record = WriteOneRecord(kRecordNames);
  for (auto mode : {qv::bench::EPlayMode::kLoaded, qv::bench::EPlayMode::kStreamed, qv::bench::EPlayMode::kAnalysed})
    std::printf("%u names in one glGenBuffers and one glDeleteBuffers, %s: %.3f s\n", kRecordNames,
                qv::bench::ModeName(mode), qv::bench::PlaySeconds(record, mode));
  std::remove(record.c_str());
  return 0;
}
