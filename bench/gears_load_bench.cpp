// Loading and leaving a call-heavy trace, as the player does: an ES 2.0
// trace shaped like a recording of es2gears (a 64-bit recording; per frame
// glClearColor and glClear, then for each of three gears two
// glUniformMatrix4fv, a glUniform4fv, a glBindBuffer, two
// glVertexAttribPointer, two glEnableVertexAttribArray, one glDrawArrays per
// triangle strip from the bound buffer (140, 70 and 70 strips) and two
// glDisableVertexAttribArray; then eglSwapBuffers), 1,000 frames after the
// window, context, program, viewport and the three buffer uploads. Each run is a child process that
// opens the trace through the normal-playback front end, loaded in memory,
// and leaves the way the player leaves, without playing.
//
//   gears_load_bench               the figures, best of three runs
//   gears_load_bench --load PATH   one load and leave of PATH (for callgrind:
//                                  valgrind --tool=callgrind, then instructions / records)
//   gears_load_bench --write PATH  writes the trace only
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "es2/es2_calls.h"
#include "playback/playback_interface.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;

// A frame is 313 records: two clears, ten calls around the strips of a gear (30 for three gears),
// 280 strip draws and the swap. With the 32 set-up records the trace holds 1,000 * 313 + 32 =
// 313,032 records.
constexpr int kFrames = 1000;
constexpr int kStrips[] = {140, 70, 70};
constexpr u32 kGlArrayBuffer = 0x8892;
constexpr u32 kGlFloat = 0x1406;
constexpr u32 kGlTriangleStrip = 0x0005;
constexpr u32 kGlColorAndDepth = 0x4100;

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30, kProgram = 3;

constexpr const char* kVertexSource =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "uniform mat4 ModelViewProjectionMatrix;\n"
    "uniform mat4 NormalMatrix;\n"
    "uniform vec4 MaterialColor;\n"
    "varying vec4 Color;\n"
    "void main(void)\n"
    "{\n"
    "    vec3 N = normalize(vec3(NormalMatrix * vec4(normal, 1.0)));\n"
    "    float diffuse = max(dot(N, normalize(vec3(5.0, 5.0, 10.0))), 0.0);\n"
    "    Color = diffuse * MaterialColor;\n"
    "    gl_Position = ModelViewProjectionMatrix * vec4(position, 1.0);\n"
    "}";
constexpr const char* kFragmentSource =
    "precision mediump float;\n"
    "varying vec4 Color;\n"
    "void main(void)\n"
    "{\n"
    "    gl_FragColor = Color;\n"
    "}";

u16 Id(Es2Id id) { return static_cast<u16>(id); }

// The leading 0 is the recorded GL error, here none. The type sizes have to match those put in the
// trace header, since both describe the same 64-bit recording.
RecordWriter Gl() { return Es2Payload(0, Host64TypeSizes()); }

// The values stay within -4 and 4 and shift with the frame by 0.01 radian, so successive frames
// don't repeat the same matrix bytes. Gear and which are simply added: the second matrix of gear 0
// equals the first of gear 1 in the same frame.
std::vector<float> Matrix(int frame, int gear, int which) {
  std::vector<float> m(16);
  const float angle = 0.01f * static_cast<float>(frame) + static_cast<float>(gear + which);
  for (int i = 0; i < 16; ++i) m[i] = std::sin(angle + static_cast<float>(i)) * 4.0f;
  return m;
}

// Returns the number of call records written.
long WriteGearsTrace(const std::string& path) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter w(header);
  long records = 0;
  // Every record goes through this lambda or eglRecord below, and both count it. The total is
  // returned to main, which compares it with the calls found after loading, so a record written
  // past them would make that check fail.
  auto record = [&](u16 id, const RecordWriter& payload) {
    w.Record(id, payload.Payload());
    ++records;
  };
  const EglRecordBuilder egl(kCurrentVersion, Host64TypeSizes());
  auto eglRecord = [&](const SEglRecord& r) {
    w.Record(r.id, r.payload);
    ++records;
  };
  eglRecord(egl.GetDisplay(kDisplay, 0));
  eglRecord(egl.Initialize(kDisplay));
  eglRecord(egl.BindAPI(EGL_OPENGL_ES_API));
  eglRecord(egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x77, 300, 300}, {}, kRgba8WindowConfig));
  eglRecord(egl.CreateContext(kContext, kDisplay, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
  eglRecord(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
  const struct {
    u32 type;
    const char* source;
  } shaders[] = {{0x8B31, kVertexSource}, {0x8B30, kFragmentSource}};
  // Shader names run from 1 because 0 is no shader in GL, hence the minus one when the table is
  // read.
  for (u32 shader = 1; shader <= 2; ++shader) {
    record(Id(Es2Id::glCreateShader), Gl().Scalar(kEsGLuint, shader).Scalar(kEsGLenum, shaders[shader - 1].type));
    record(Id(Es2Id::glShaderSource), Es2ShaderSource(shader, 1, 0x4000, {{0x4100, shaders[shader - 1].source}}, {}));
    record(Id(Es2Id::glCompileShader), Gl().Scalar(kEsGLuint, shader));
  }
  record(Id(Es2Id::glCreateProgram), Gl().Scalar(kEsGLuint, kProgram));
  for (u32 shader = 1; shader <= 2; ++shader)
    record(Id(Es2Id::glAttachShader), Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, shader));
  // Attribute locations are bound before the link, since a binding takes effect at the next link.
  // The frame loop relies on position being 0 and normal being 1.
  record(Id(Es2Id::glBindAttribLocation), Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, 0).String(0x6000, "position"));
  record(Id(Es2Id::glBindAttribLocation), Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, 1).String(0x6100, "normal"));
  record(Id(Es2Id::glLinkProgram), Gl().Scalar(kEsGLuint, kProgram));
  record(Id(Es2Id::glUseProgram), Gl().Scalar(kEsGLuint, kProgram));
  const char* const uniforms[] = {"ModelViewProjectionMatrix", "NormalMatrix", "MaterialColor"};
  // The recorded results 0, 1 and 2 are the locations the frame loop writes to: the two matrices
  // by their index, then the colour at 2.
  for (i32 location = 0; location < 3; ++location) {
    record(Id(Es2Id::glGetUniformLocation), Gl().SignedScalar(kEsGLint, location).Scalar(kEsGLuint, kProgram)
                                                .String(0x6200, uniforms[location]));
  }
  record(Id(Es2Id::glEnable), Gl().Scalar(kEsGLenum, 0x0B44));  // GL_CULL_FACE
  record(Id(Es2Id::glEnable), Gl().Scalar(kEsGLenum, 0x0B71));  // GL_DEPTH_TEST
  record(Id(Es2Id::glViewport), Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
                                    .SignedScalar(kEsGLsizei, 300).SignedScalar(kEsGLsizei, 300));
  record(Id(Es2Id::glGenBuffers), Gl().SignedScalar(kEsGLsizei, 3).Array(0x7ff0, kEsGLuint, 3, {1, 2, 3}));
  for (int gear = 0; gear < 3; ++gear) {
    // Each tooth is seven strips of a few vertices of six floats.
    const std::vector<u8> vertices(static_cast<size_t>(kStrips[gear]) * 5 * 6 * 4, static_cast<u8>(gear));
    record(Id(Es2Id::glBindBuffer), Gl().Scalar(kEsGLenum, kGlArrayBuffer).Scalar(kEsGLuint, gear + 1));
    // Five vertices of 24 bytes a strip give 16,800 bytes for the gear of 140 strips and 8,400 for
    // those of 70. The draws stay inside that: strip 139 starts at vertex 695 and ends at 699, the
    // last of 700.
    record(Id(Es2Id::glBufferData), Gl().Scalar(kEsGLenum, kGlArrayBuffer)
                                        .SignedScalar(kEsGLsizeiptr, static_cast<i64>(vertices.size()))
                                        .DataBlock(0x7f000000, vertices).Scalar(kEsGLenum, 0x88E4));
  }
  // The swap is the same in every frame, so it is built once and its payload recorded 1,000 times.
  const SEglRecord swap = egl.SwapBuffers(kDisplay, kSurface);
  for (int frame = 0; frame < kFrames; ++frame) {
    record(Id(Es2Id::glClearColor), Gl().Float(kEsGLclampf, 0).Float(kEsGLclampf, 0).Float(kEsGLclampf, 0)
                                        .Float(kEsGLclampf, 0));
    record(Id(Es2Id::glClear), Gl().Scalar(kEsGLbitfield, kGlColorAndDepth));
    for (int gear = 0; gear < 3; ++gear) {
      for (int which = 0; which < 2; ++which) {
        record(Id(Es2Id::glUniformMatrix4fv), Gl().SignedScalar(kEsGLint, which).SignedScalar(kEsGLsizei, 1)
                                                  .Scalar(kEsGLboolean, 0)
                                                  .FloatArray(0x7ffd1000, 1, Matrix(frame, gear, which)));
      }
      record(Id(Es2Id::glUniform4fv), Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 1)
                                          .FloatArray(0x601040, 1, {0.8f, 0.1f, 0.0f, 1.0f}));
      record(Id(Es2Id::glBindBuffer), Gl().Scalar(kEsGLenum, kGlArrayBuffer).Scalar(kEsGLuint, gear + 1));
      for (u32 attribute = 0; attribute < 2; ++attribute) {
        // With the gear's buffer bound just before, the pointer is an offset into it: position at
        // 0 and normal at 12 of a 24-byte vertex. The bind has to come first, because the
        // attribute takes the buffer bound at the time of this call.
        record(Id(Es2Id::glVertexAttribPointer), Gl().Scalar(kEsGLuint, attribute).SignedScalar(kEsGLint, 3)
                                                     .Scalar(kEsGLenum, kGlFloat).Scalar(kEsGLboolean, 0)
                                                     .SignedScalar(kEsGLsizei, 24).Pointer(attribute * 12));
      }
      for (u32 attribute = 0; attribute < 2; ++attribute)
        record(Id(Es2Id::glEnableVertexAttribArray), Gl().Scalar(kEsGLuint, attribute));
      for (int strip = 0; strip < kStrips[gear]; ++strip) {
        record(Id(Es2Id::glDrawArrays), Es2DrawArrays(kGlTriangleStrip, strip * 5, 5, {}, true, Host64TypeSizes()));
      }
      // The test compares before it decrements, so the unsigned counter gives 1, then 0, and the
      // loop ends there.
      for (u32 attribute = 2; attribute-- > 0;)
        record(Id(Es2Id::glDisableVertexAttribArray), Gl().Scalar(kEsGLuint, attribute));
    }
    eglRecord(swap);
  }
  // In the child process of FromChild an abort gives a non-zero wait status, so the parent stops
  // as well instead of measuring a partial trace.
  if (!w.WriteFile(path)) std::abort();
  return records;
}

// glibc counts blocks it maps directly, as it does large ones, in hblkhd and not in uordblks, so
// the sum is needed to see big buffers of a loaded trace.
size_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The field is matched as a prefix and must include its colon, because the number is parsed right
// after it: "VmHWM:  5120 kB" gives 5120. A missing file or field gives 0.
long StatusKib(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof(line), status)) {
    if (std::strncmp(line, field, n) == 0) {
      kib = std::atol(line + n);
      break;
    }
  }
  std::fclose(status);
  return kib;
}

// FromChild sends this struct through a pipe as raw bytes, so it must hold plain values: a string
// or a pointer would mean nothing in the parent. The idle run in main fills it by position, so the
// order of the fields matters too.
struct SRun {
  double seconds = 0;
  long peakRssKib = 0;
  size_t heapBytes = 0;  // held by the loaded trace
  u32 calls = 0;
};

// One load and leave in this process, console to /dev/null.
SRun LoadAndLeave(const char* path) {
  // Text still buffered has to go out before descriptor 1 is redirected, or it would end up in
  // /dev/null.
  std::fflush(stdout);
  const int saved = dup(1);
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  SRun run;
  const size_t heapBefore = HeapBytes();
  const auto start = std::chrono::steady_clock::now();
  {
    PlaybackInterface frontEnd;
    // If the load fails, calls stays 0 and main reports the trace as not loaded whole. The heap is
    // read here, while the front end still holds the trace.
    if (frontEnd.LoadTrace(path, 1) && frontEnd.GetTraceData() != nullptr) {
      run.heapBytes = HeapBytes() - heapBefore;
      run.calls = frontEnd.GetTraceData()->GetCallCount();
    }
    frontEnd.LeaveTraceToExit();
  }
  // The clock is read after the block closes, so the time covers the front end's destructor as
  // well as loading and leaving.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The order matters: what the load printed is flushed while descriptor 1 still points to
  // /dev/null, and then the saved descriptor is put back.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  // VmHWM is the highest resident size the process has reached, so reading it after the trace is
  // left still gives the peak of the load.
  run.peakRssKib = StatusKib("VmHWM:");
  return run;
}

// What f returns, computed in a child process: each run's peak resident
// size is its own, and the writer's buffers count in none of them.
template <class T, class F>
T FromChild(F f) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const T value = f();
    // _exit skips the stdio flush, so output the parent had buffered at the fork isn't printed a
    // second time. Status 0 means the whole value was written.
    _exit(write(pipeEnds[1], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value)) ? 0 : 1);
  }
  // The parent has to drop its own write end. Otherwise a child that died without writing would
  // leave the read below waiting forever instead of returning 0 at the end of the pipe.
  close(pipeEnds[1]);
  T value{};
  const bool got = read(pipeEnds[0], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value));
  close(pipeEnds[0]);
  int status = 1;
  // A failed fork is caught here too: with no writer left the read has already returned 0, and the
  // test on child comes first, so waitpid is not called with -1, which would mean any child.
  if (child < 0 || waitpid(child, &status, 0) != child || status != 0 || !got) std::abort();
  return value;
}

long FileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  fseeko(file, 0, SEEK_END);
  const long bytes = static_cast<long>(ftello(file));
  std::fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
    const SRun run = LoadAndLeave(argv[2]);
    std::printf("calls %u, heap %zu bytes, peak RSS %ld KiB\n", run.calls, run.heapBytes, run.peakRssKib);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    std::printf("records %ld\n", WriteGearsTrace(argv[2]));
    return 0;
  }
  const std::string path = TempTracePath("gears.trace");
  const long records = FromChild<long>([&] { return WriteGearsTrace(path); });
  const long bytes = FileBytes(path);
  // A child that loads nothing gives the baseline for resident memory, forked in the same way as
  // the measured runs so that the pages they share with the parent are in both figures.
  const SRun idle = FromChild<SRun>([] { return SRun{0, StatusKib("VmHWM:"), 0, 0}; });
  SRun best;
  for (int i = 0; i < 3; ++i) {
    const SRun run = FromChild<SRun>([&] { return LoadAndLeave(path.c_str()); });
    if (run.calls != static_cast<u32>(records)) {
      std::fprintf(stderr, "the trace did not load whole (%u of %ld calls)\n", run.calls, records);
      return 1;
    }
    // The fastest run is kept whole, so the heap and peak printed belong to that run and are not
    // the lowest of the three taken separately.
    if (i == 0 || run.seconds < best.seconds) best = run;
  }
  std::remove(path.c_str());
  const double mib = 1024.0 * 1024.0;
  std::printf("trace %.2f MiB, %ld records (%.1f bytes a record)\n", bytes / mib, records,
              static_cast<double>(bytes) / records);
  std::printf("load and leave: %.1f ms, %.2f M records/s\n", best.seconds * 1e3, records / best.seconds / 1e6);
  // Peaks are in KiB and the trace in bytes, hence the factor 1024. With a 20 MiB trace, a 50 MiB
  // peak and 5 MiB idle, this prints 2.50 bytes a trace byte and 2.25 above idle.
  std::printf("peak RSS %.1f MiB (%.2f bytes a trace byte; %.2f above the %.1f MiB of a process that loads nothing)\n",
              best.peakRssKib / 1024.0, best.peakRssKib * 1024.0 / bytes,
              (best.peakRssKib - idle.peakRssKib) * 1024.0 / bytes, idle.peakRssKib / 1024.0);
  std::printf("heap held by the loaded trace: %.1f MiB, %.1f bytes a call\n", best.heapBytes / mib,
              static_cast<double>(best.heapBytes) / records);
  return 0;
}
