// Replays arbitrary bytes as a trace file through the basic player, loaded
// whole and streamed, against the fake host libraries (tests/fakes): they
// read from every pointer exactly what a driver would, so a short block or
// a stale address handed to the library shows under AddressSanitizer. The
// player's console goes to /dev/null; windows are stand-ins.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/kvet_string.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "fuzz/fuzz_input_file.h"
#include "trace/call_families.h"
#include "playback/native_windows.h"
#include "playback/playback.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"
#include "tests/support/process_state.h"

namespace {

uintptr_t g_windows = 0;
uintptr_t StubOpenDisplay() { return 0; }
uintptr_t StubCreateWindow(i32, i32, const char*) { return 0x4000 + ++g_windows; }
void StubDestroyWindow(uintptr_t) {}
u32 StubProcessEvents(uintptr_t, u32) { return 1; }

// Every process-wide table the player fills starts empty for each input, so
// an input replays the same way whatever ran before it.
void ResetPlayerState() {
  fake_reset();
  // The attribute count the fake keeps arrays for (unscripted it answers 0,
  // and the player would not point the arrays a draw reads).
  const int32_t attribs = 256;
  fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  qv::test::ResetPlayerProcessState();
  g_windows = 0;
}

void Replay(bool loadAll, bool skipCallOnError) {
  ResetPlayerState();
  CTraceReader* reader = GetTraceReader();
  const i32 status = reader->OpenTrace(CKvetString(qv::fuzz::InputPath().c_str()), loadAll);
  CTraceData* data = reader->GetTraceData();
  if (data != nullptr && status != kTraceHeaderRejected && data->IsRecordedWithData() != 0) {
    CPlayback player;
    player.m_windowCallbacks = {StubOpenDisplay, StubCreateWindow, StubDestroyWindow, StubProcessEvents};
    player.m_skipCallOnError = skipCallOnError ? 1 : 0;
    player.SetTraceData(data);
    if (loadAll) {
      player.PlayFrames();
    } else {
      player.PlayAll();
    }
  }
  reader->Close();
  ResetPlayerState();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The player prints a line per call; libFuzzer and the sanitizers report
  // on stderr.
  std::fflush(stdout);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!qv::fuzz::WriteInput(data, size)) return 0;
  // The recorded-error policy picks which calls reach the library; the
  // input's size picks it, so both ways are fuzzed.
  Replay(true, size % 2 == 0);
  Replay(false, size % 2 != 0);
  return 0;
}
