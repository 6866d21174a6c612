// Records built to make the trackers hold what was never recorded, or what
// the replay refuses: a write into a buffer or level whose size the trace
// gave without its bytes, and sizes the replay does not take. Each trace has
// the record in frame 1; frame 1 played prints the replay's line, and the
// restore of frame 2 hands the fake only bytes that were recorded, never a
// block for a size without them, and has nothing to refuse.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "playback/analysis_playback.h"
#include "playback/playback_interface.h"
#include "support/played_trace.h"
#include "support/process_state.h"
#include "support/window_trace.h"
#include "tests/fakes/fake_host.h"

namespace {

using namespace qv::test;

// Counts the windows handed out, so each gets its own handle that is not zero, the first being
// 0x4001. SetUp starts it again.
uintptr_t g_windows = 0;
uintptr_t OpenDisplay() { return 0; }
uintptr_t CreateWindow(i32, i32, const char*) { return 0x4000 + ++g_windows; }
void DestroyWindow(uintptr_t) {}
u32 ProcessEvents(uintptr_t, u32) { return 1; }

constexpr u32 kName = 5;
// 300 of these are 314572800 bytes, the figure in the expected lines.
constexpr i64 kMiB = 1 << 20;

// The ES 1.1 and ES 3 records below start from this same ES 2.0 payload.
RecordWriter Gl() { return Es2Payload(); }

// The records of the ES 2.0 and ES 1.1 buffer and image calls.
RecordWriter Bind(u32 target, u32 name) { return Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name); }
// The size and the bytes are given separately, so a record can claim far more than its block
// holds. Empty bytes also make the recorded address 0, as for a call that passed a null pointer.
// The fields must follow the order of the call's parameters.
RecordWriter BufferData(u32 target, i64 size, const std::vector<u8>& bytes) {
  return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizeiptr, size).DataBlock(bytes.empty() ? 0 : 0x9000, bytes)
      .Scalar(kEsGLenum, GL_STATIC_DRAW);
}
// The address here is not 0 even for a short block, so the record says that data was given and the
// claimed size alone is wrong.
RecordWriter BufferSubData(u32 target, i64 offset, i64 size, const std::vector<u8>& bytes) {
  return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLintptr, offset).SignedScalar(kEsGLsizeiptr, size)
      .DataBlock(0xA000, bytes);
}
// Without pixels the address is 0, which asks for a level of that size with undefined contents.
// Four bytes a pixel make 4096 x 4096 a level of 64 MiB.
RecordWriter TexImage2D(i32 width, i32 height, const std::vector<u8>& pixels) {
  return Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels.empty() ? 0 : 0x8000, pixels, 4);
}
// Writes to level 0. The last field is the unpack alignment the call was recorded at, not a
// parameter of the GL call.
RecordWriter TexSubImage2D(i32 x, i32 y, i32 width, i32 height, const std::vector<u8>& pixels) {
  return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, x)
      .SignedScalar(kEsGLint, y).SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height)
      .Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0x8000, pixels)
      .SignedScalar(kEsGLint, 4);
}
// Makes a cube, so a side of 256 takes 256 x 256 x 256 x 4 bytes, which is 64 MiB.
RecordWriter TexImage3D(i32 side, const std::vector<u8>& pixels) {
  return Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA)
      .SignedScalar(kEsGLsizei, side).SignedScalar(kEsGLsizei, side).SignedScalar(kEsGLsizei, side)
      .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
      .DataBlock(pixels.empty() ? 0 : 0x8000, pixels);
}
// Covers one pixel at the same offset on all three axes, so four bytes of RGBA fill it.
RecordWriter TexSubImage3D(i32 at, const std::vector<u8>& pixels) {
  return Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, at)
      .SignedScalar(kEsGLint, at).SignedScalar(kEsGLint, at).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1)
      .SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
      .DataBlock(0x8000, pixels);
}
// Storage takes no pixels, so its bytes can come from later sub-images alone.
RecordWriter TexStorage2D(i32 levels, i32 width, i32 height) {
  return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLsizei, levels).Scalar(kEsGLenum, GL_RGBA8)
      .SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height);
}
// The level is a fixed 4 x 4, one ETC2 block of 8 bytes. The image size is free to claim anything
// else.
RecordWriter CompressedTexImage2D(i32 imageSize, const std::vector<u8>& bytes) {
  return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_COMPRESSED_RGB8_ETC2)
      .SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLint, 0)
      .SignedScalar(kEsGLsizei, imageSize).DataBlock(0x8000, bytes);
}

// The calls the restore made of one name.
std::vector<const FakeCall*> Made(const char* name, size_t from) {
  // Callers take the fake's call count as from just before the restore, so calls made earlier do
  // not count.
  std::vector<const FakeCall*> made;
  for (size_t i = from; i < fake_call_count(); ++i) {
    if (std::string(fake_call(i)->name) == name) made.push_back(fake_call(i));
  }
  return made;
}
// No call of that name made the level of this width (a bound texture's
// empty level may be made).
bool NoneOfWidth(const char* name, size_t from, i64 width) {
  for (const FakeCall* c : Made(name, from)) {
    // The width is the fourth argument, at index 3, in glTexImage2D. Another call can be asked
    // about here only if it has its width in that place.
    if (c->args[3].i == width) return false;
  }
  return true;
}
// Gives 0 both for a call without a block and for an empty one. Tests that need to know there was
// no block ask for it directly.
size_t BlockSize(const FakeCall* call) {
  const FakeBlock* block = fake_call_block(call, "data");
  return block ? block->size : 0;
}

// Holds the player under test and the trace file it was loaded from. The tests run many cases in
// one body and call SetUp and TearDown around each, in addition to the calls the framework makes,
// so both must bear being run twice in a row.
class TrackerHostileRecords : public testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    ResetPlayerProcessState();
    g_windows = 0;
  }
  void TearDown() override {
    // The player goes first, before the file it was loaded from and the process state it ran in.
    // On a second run the pointer is already null and removing a file that is gone merely fails,
    // with the result ignored.
    m_frontEnd.reset();
    std::remove(m_path.c_str());
    ResetPlayerProcessState();
  }

  // Writes the trace and loads it into a new player. The one before is destroyed first, so a
  // reference from an earlier Load is dead after this call.
  CAnalysisPlayback& Load(const WindowTrace& trace) {
    m_frontEnd.reset();
    m_path = trace.Write("tracker_hostile_records.qvt");
    return LoadForAnalysis(m_frontEnd, m_path, {OpenDisplay, CreateWindow, DestroyWindow, ProcessEvents});
  }
  // Frame 1 as given, then a frame of one glClear.
  static WindowTrace TwoFrames(i32 clientVersion, const std::function<void(WindowTrace&)>& frame1) {
    WindowTrace trace(clientVersion);
    frame1(trace);
    // This swap ends frame 1. The clear and the second swap make frame 2, which touches no buffer
    // or texture, so any such call seen while it is analysed comes from the restore.
    trace.Swap();
    const RecordWriter clear = Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT);
    // ES 1.1 has its own call ids, while versions 2 and 3 share the ES 2.0 one for glClear.
    if (clientVersion == 1) {
      trace.Gl(Es1Id::glClear, clear);
    } else {
      trace.Gl(Es2Id::glClear, clear);
    }
    trace.Swap();
    return trace;
  }
  // Analyses the frame; what it printed. A frame with a refused call is not
  // presented: only the frame after it must be.
  static std::string Analyse(CAnalysisPlayback& player, i32 frame, bool presents) {
    // Flushed before the capture so that older buffered text stays out of it, and again after the
    // frame so that the frame's own text gets in.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const u32 presented = player.Analyse(frame);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    // With presents false the count is simply not checked: such a frame may be presented or not.
    if (presents) {
      EXPECT_EQ(presented, 1u) << printed;
    }
    return printed;
  }

  std::unique_ptr<AdvancedPlaybackInterface> m_frontEnd;
  std::string m_path;
};

TEST_F(TrackerHostileRecords, EachRestoreHandsOverOnlyRecordedBytesAndNothingTheReplayRefused) {
  // Sixteen bytes are a 2 x 2 RGBA sub-image and four are a single pixel. Some of the lambdas
  // below hold these vectors by reference, so they must outlive the cases.
  const std::vector<u8> four = {1, 2, 3, 4}, sixteen(16, 7);
  struct SCase {
    const char* what;
    i32 clientVersion;
    std::function<void(WindowTrace&)> frame1;
    const char* line;  // printed when frame 1 is played; null: not looked at
    std::function<void(size_t from)> restored;  // the calls the restore of frame 2 made
  };
  // A buffer of 64 MiB without bytes, then 16 recorded bytes at 1 MiB.
  const auto unbackedWrite = [&](auto bind, auto data, auto subData) {
    // The call ids are copied, because they are parameters of a function that has returned by the
    // time the case runs.
    return [=, &sixteen](WindowTrace& t) {
      t.Gl(bind, Bind(GL_ARRAY_BUFFER, kName));
      t.Gl(data, BufferData(GL_ARRAY_BUFFER, 64 * kMiB, {}));
      t.Gl(subData, BufferSubData(GL_ARRAY_BUFFER, kMiB, 16, sixteen));
    };
  };
  const auto onlyTheWrittenRange = [&](size_t from) {
    const auto data = Made("glBufferData", from);
    // An ASSERT leaves just this lambda when it fails, so the loop still tears the case down and
    // goes on. It also guards the indexing that follows.
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->args[1].i, 64 * kMiB);
    // Filling the gap with zeros would look right in the buffer's contents, but would cost a 64
    // MiB block the trace never held. The size has to be passed without data, and the 16 bytes on
    // their own at 1048576.
    EXPECT_EQ(fake_call_block(data[0], "data"), nullptr) << "no block for the unrecorded size";
    const auto sub = Made("glBufferSubData", from);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0]->args[1].i, kMiB);
    EXPECT_EQ(fake::BlockBytes(sub[0], "data"), std::string(sixteen.begin(), sixteen.end()));
  };
  // A texture bound at target and given one image call.
  const auto boundImage = [&](u32 target, auto bind, auto image, const RecordWriter& record) {
    // The record is copied into the lambda, since the one passed in is a temporary of the case
    // table.
    return [=](WindowTrace& t) {
      t.Gl(bind, Bind(target, kName));
      t.Gl(image, record);
    };
  };
  // The image call made without a block, then the sub-image call with its
  // recorded bytes, argument k holding `at`.
  const auto onlyTheSubImage = [&](const char* image, const char* subImage, int k, i64 at, const std::vector<u8>& bytes) {
    // The bytes are held by reference, so callers must pass one of the vectors above and not a
    // temporary.
    return [=, &bytes](size_t from) {
      const auto made = Made(image, from);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(fake_call_block(made[0], "data"), nullptr) << "no block for the unrecorded pixels";
      const auto sub = Made(subImage, from);
      ASSERT_EQ(sub.size(), 1u);
      // Argument k is an offset of the sub-image: index 2 is x in the 2D call and index 4 is z in
      // the 3D one.
      EXPECT_EQ(sub[0]->args[k].i, at);
      EXPECT_EQ(fake::BlockBytes(sub[0], "data"), std::string(bytes.begin(), bytes.end()));
    };
  };
  const auto noLevelOfWidth = [](i64 width) {
    return [=](size_t from) { EXPECT_TRUE(NoneOfWidth("glTexImage2D", from, width)); };
  };
  // The figures in the expected lines follow from the records: 16384 x 8192 pixels of 4 bytes are
  // 536870912 bytes, and 1 << 25 is 33554432, against a limit of 32768. A 4 x 4 texture has three
  // levels (4, 2 and 1), so 0x7FFFFFFF levels cannot exist. Where the line is empty, the replay
  // must report no refusal.
  const SCase cases[] = {
      {"a write into a buffer whose size came without bytes", 2,
       unbackedWrite(Es2Id::glBindBuffer, Es2Id::glBufferData, Es2Id::glBufferSubData), "", onlyTheWrittenRange},
      {"a write of 300 MiB from a 4-byte block, over the buffer from its start", 2,
       [&](WindowTrace& t) {
         t.Gl(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, kName));
         t.Gl(Es2Id::glBufferData, BufferData(GL_ARRAY_BUFFER, 16, sixteen));
         // A write from offset 0 that is larger than the buffer counts as new contents for the
         // tracker. If it took this one, the restore would ask for 300 MiB with four bytes to fill
         // them, so the tracker must drop what the replay refuses.
         t.Gl(Es2Id::glBufferSubData, BufferSubData(GL_ARRAY_BUFFER, 0, 300 * kMiB, four));
       },
       "glBufferSubData: the recorded block holds 4 bytes, the library would read 314572800; not replayed",
       [&](size_t from) {
         const auto data = Made("glBufferData", from);
         ASSERT_EQ(data.size(), 1u);
         // The 16 bytes of the earlier glBufferData must survive the refused write, both as size
         // and as block.
         EXPECT_EQ(data[0]->args[1].i, 16) << "the buffer as the replay left it";
         EXPECT_EQ(BlockSize(data[0]), 16u);
         EXPECT_TRUE(Made("glBufferSubData", from).empty());
       }},
      {"a buffer of 300 MiB from a 4-byte block", 2,
       [&](WindowTrace& t) {
         t.Gl(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, kName));
         t.Gl(Es2Id::glBufferData, BufferData(GL_ARRAY_BUFFER, 300 * kMiB, four));
       },
       "glBufferData: the recorded block holds 4 bytes, the library would read 314572800; not replayed",
       [&](size_t from) { EXPECT_TRUE(Made("glBufferData", from).empty()); }},
      {"a level 2^25 pixels wide", 2,
       boundImage(GL_TEXTURE_2D, Es2Id::glBindTexture, Es2Id::glTexImage2D, TexImage2D(1 << 25, 1, {})),
       "glTexImage2D: 33554432 x 1 is larger than the library's limit of 32768; not replayed", noLevelOfWidth(1 << 25)},
      {"a level of 512 MiB from a 4-byte block", 2,
       boundImage(GL_TEXTURE_2D, Es2Id::glBindTexture, Es2Id::glTexImage2D, TexImage2D(16384, 8192, four)),
       "glTexImage2D: the recorded block holds 4 bytes, the library would read 536870912; not replayed",
       noLevelOfWidth(16384)},
      {"a compressed level of 300 MiB from a 4-byte block", 2,
       boundImage(GL_TEXTURE_2D, Es2Id::glBindTexture, Es2Id::glCompressedTexImage2D,
                  CompressedTexImage2D(300 * kMiB, four)),
       "glCompressedTexImage2D: the recorded block holds 4 bytes, the library would read 314572800; not replayed",
       [&](size_t from) {
         EXPECT_TRUE(Made("glCompressedTexImage2D", from).empty());
         // The refused level must not come back as an uncompressed one either, and 4 is the width
         // it would have.
         EXPECT_TRUE(NoneOfWidth("glTexImage2D", from, 4));
       }},
      {"a sub-image into a 64 MiB level whose pixels were not recorded", 2,
       [&](WindowTrace& t) {
         t.Gl(Es2Id::glBindTexture, Bind(GL_TEXTURE_2D, kName));
         t.Gl(Es2Id::glTexImage2D, TexImage2D(4096, 4096, {}));
         // The 16 bytes are the only pixels recorded for this level, so they are all the restore
         // may hand over, at x = 8.
         t.Gl(Es2Id::glTexSubImage2D, TexSubImage2D(8, 8, 2, 2, sixteen));
       },
       "", onlyTheSubImage("glTexImage2D", "glTexSubImage2D", 2, 8, sixteen)},
      {"a sub-image into a 64 MiB volume whose pixels were not recorded", 3,
       [&](WindowTrace& t) {
         t.Gl(Es2Id::glBindTexture, Bind(GL_TEXTURE_3D, kName));
         t.Gl(Es3Id::glTexImage3D, TexImage3D(256, {}));
         // The offset 9 differs from every size and level in the record, so finding it at index 4
         // shows the right argument was kept.
         t.Gl(Es3Id::glTexSubImage3D, TexSubImage3D(9, four));
       },
       "", onlyTheSubImage("glTexImage3D", "glTexSubImage3D", 4, 9, four)},
      {"a volume 2^25 pixels deep", 3,
       boundImage(GL_TEXTURE_3D, Es2Id::glBindTexture, Es3Id::glTexImage3D,
                  Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA)
                      .SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1 << 25)
                      .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
                      .DataBlock(0, {})),
       "glTexImage3D: 1 x 1 x 33554432 is larger than the library's limits of 32768 and 32768 layers; not replayed",
       [&](size_t from) { EXPECT_TRUE(Made("glTexImage3D", from).empty()); }},
      {"a sub-image into 64 MiB of immutable storage", 3,
       [&](WindowTrace& t) {
         t.Gl(Es2Id::glBindTexture, Bind(GL_TEXTURE_2D, kName));
         t.Gl(Es3Id::glTexStorage2D, TexStorage2D(1, 4096, 4096));
         // The storage has to be made again before the sub-image can be written, because
         // glTexSubImage2D needs an existing level.
         t.Gl(Es2Id::glTexSubImage2D, TexSubImage2D(8, 8, 2, 2, sixteen));
       },
       "", onlyTheSubImage("glTexStorage2D", "glTexSubImage2D", 2, 8, sixteen)},
      {"storage 2^25 pixels wide", 3,
       boundImage(GL_TEXTURE_2D, Es2Id::glBindTexture, Es3Id::glTexStorage2D, TexStorage2D(1, 1 << 25, 1)),
       "glTexStorage2D: 33554432 x 1 is larger than the library's limit of 32768; not replayed",
       [&](size_t from) { EXPECT_TRUE(Made("glTexStorage2D", from).empty()); }},
      {"storage of more levels than the size has", 3,
       boundImage(GL_TEXTURE_2D, Es2Id::glBindTexture, Es3Id::glTexStorage2D, TexStorage2D(0x7FFFFFFF, 4, 4)), "",
       [&](size_t from) { EXPECT_TRUE(Made("glTexStorage2D", from).empty()); }},
      {"an ES 1.1 write into a buffer whose size came without bytes", 1,
       unbackedWrite(Es1Id::glBindBuffer, Es1Id::glBufferData, Es1Id::glBufferSubData), "", onlyTheWrittenRange},
      {"an ES 1.1 level of 512 MiB from a 4-byte block", 1,
       boundImage(GL_TEXTURE_2D, Es1Id::glBindTexture, Es1Id::glTexImage2D, TexImage2D(16384, 8192, four)),
       "glTexImage2D: the recorded block holds 4 bytes, the library would read 536870912; not replayed",
       noLevelOfWidth(16384)},
      {"an ES 1.1 sub-image into a 64 MiB level whose pixels were not recorded", 1,
       [&](WindowTrace& t) {
         t.Gl(Es1Id::glBindTexture, Bind(GL_TEXTURE_2D, kName));
         t.Gl(Es1Id::glTexImage2D, TexImage2D(4096, 4096, {}));
         t.Gl(Es1Id::glTexSubImage2D, TexSubImage2D(8, 8, 2, 2, sixteen));
       },
       "", onlyTheSubImage("glTexImage2D", "glTexSubImage2D", 2, 8, sixteen)},
      {"an ES 1.1 sub-image of 512 MiB from a 4-byte block", 1,
       [&](WindowTrace& t) {
         t.Gl(Es1Id::glBindTexture, Bind(GL_TEXTURE_2D, kName));
         // This level is accepted, as it claims no pixels. The sub-image over it is the record
         // that would read 536870912 bytes from a block of four.
         t.Gl(Es1Id::glTexImage2D, TexImage2D(16384, 8192, {}));
         t.Gl(Es1Id::glTexSubImage2D, TexSubImage2D(0, 0, 16384, 8192, four));
       },
       "glTexSubImage2D: the recorded block holds 4 bytes, the library would read 536870912; not replayed",
       [&](size_t from) { EXPECT_TRUE(Made("glTexSubImage2D", from).empty()); }},
      {"an ES 1.1 level 2^25 pixels wide", 1,
       boundImage(GL_TEXTURE_2D, Es1Id::glBindTexture, Es1Id::glTexImage2D, TexImage2D(1 << 25, 1, {})), nullptr,
       noLevelOfWidth(1 << 25)},
      // The fake keeps 2 units; Mesa keeps no texture matrix stack past its
      // units and crashes on one.
      {"an ES 1.1 texture matrix pushed on a unit past the live ones", 1,
       [&](WindowTrace& t) {
         // Unit 5 is selected for both the server and the client side, so the matrix calls that
         // follow are aimed at a unit the fake does not have.
         t.Gl(Es1Id::glActiveTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE0 + 5));
         t.Gl(Es1Id::glClientActiveTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE0 + 5));
         // In texture mode the matrix stack is that of the active unit, so the push belongs to
         // whichever unit the trackers believe is selected.
         t.Gl(Es1Id::glMatrixMode, Gl().Scalar(kEsGLenum, GL_TEXTURE));
         t.Gl(Es1Id::glPushMatrix, Gl());
       },
       "glActiveTexture: texture unit 5 is past the last of the library's 2 units; not replayed",
       [&](size_t from) {
         // All three calls name the unit in their first argument. With two units, GL_TEXTURE0 and
         // GL_TEXTURE0 + 1 are the values a restore may use.
         for (const char* select : {"glActiveTexture", "glClientActiveTexture", "glMultiTexCoord4f"}) {
           for (const FakeCall* made : Made(select, from)) EXPECT_LT(made->args[0].u, GL_TEXTURE0 + 2u) << select;
         }
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the case an empty call log and fresh process state, so nothing from the case before is
    // counted or printed.
    SetUp();
    const WindowTrace trace = TwoFrames(c.clientVersion, c.frame1);
    CAnalysisPlayback& player = Load(trace);
    // Frame 1 may hold a refused call, so it is not required to be presented.
    const std::string played = Analyse(player, 1, false);
    // Three kinds of expectation: a null line skips the check, an empty one demands that nothing
    // was refused, and any other text must appear in the output.
    if (c.line) {
      if (*c.line) {
        EXPECT_NE(played.find(c.line), std::string::npos) << played;
      } else {
        EXPECT_EQ(played.find("not replayed"), std::string::npos) << played;
      }
    }
    // A new player restores frame 2 from nothing.
    CAnalysisPlayback& fresh = Load(trace);
    // Taken after the load, so that calls made while loading stay out of the check and those of
    // the restore are in it.
    const size_t from = fake_call_count();
    // The new player has not played frame 1, so whatever state frame 2 needs from it must come
    // from the trackers.
    const std::string restoring = Analyse(fresh, 2, true);
    EXPECT_EQ(restoring.find("not replayed"), std::string::npos) << "the trackers hold nothing refused: " << restoring;
    c.restored(from);
    TearDown();
  }
}

// Levels the loader tracks (they are within every driver's limits) but the
// live library's limits refuse: the replay refuses them, and so does the
// restore, which asks the library for no such level.
TEST_F(TrackerHostileRecords, RestoresHoldLevelsToTheLiveLimits) {
  struct SCase {
    const char* what;
    i32 clientVersion;
    u32 limit;  // the live limit scripted to 1024
    std::function<void(WindowTrace&)> frame1;
    const char* line;   // printed by the replay of frame 1 and by the restore of frame 2
    const char* image;  // the call that must make no such level
    int sizeArg;        // its argument that holds the side past the limit
    i64 side;
  };
  // The bind target is separate from the target inside the record, because a cube map is bound as
  // a whole while its image goes to one face.
  const auto level = [](u32 bindTarget, auto bind, auto image, const RecordWriter& record) {
    return [=](WindowTrace& t) {
      t.Gl(bind, Bind(bindTarget, kName));
      t.Gl(image, record);
    };
  };
  // The height is 1 and there is no block, so the width or the depth alone is what passes the
  // limit.
  const auto volume = [](u32 target, i32 width, i32 depth) {
    return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA)
        .SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, depth)
        .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0, {});
  };
  // Sides of 2048 and 4096 are under 32768 but over the 1024 set for one limit per case. A volume
  // has one limit for all its sides, hence 1024 twice in its line, while an array's width keeps
  // 32768 and just its layers are held to 1024. The argument index follows the side at fault: 3
  // for width, 4 for height, 5 for depth.
  const SCase cases[] = {
      {"a 2D level", 2, GL_MAX_TEXTURE_SIZE,
       level(GL_TEXTURE_2D, Es2Id::glBindTexture, Es2Id::glTexImage2D, TexImage2D(2048, 1, {})),
       "glTexImage2D: 2048 x 1 is larger than the library's limit of 1024; not replayed", "glTexImage2D", 3, 2048},
      {"a cube face", 2, GL_MAX_CUBE_MAP_TEXTURE_SIZE,
       level(GL_TEXTURE_CUBE_MAP, Es2Id::glBindTexture, Es2Id::glTexImage2D,
             Es2TexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGBA, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {},
                           4)),
       "glTexImage2D: 2048 x 2048 is larger than the library's limit of 1024; not replayed", "glTexImage2D", 3, 2048},
      {"a compressed level", 2, GL_MAX_TEXTURE_SIZE,
       level(GL_TEXTURE_2D, Es2Id::glBindTexture, Es2Id::glCompressedTexImage2D,
             Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0)
                 .Scalar(kEsGLenum, GL_COMPRESSED_RGB8_ETC2).SignedScalar(kEsGLsizei, 4096)
                 .SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 8)
                 .DataBlock(0x8000, std::vector<u8>(8, 1))),
       "glCompressedTexImage2D: 4096 x 4 is larger than the library's limit of 1024; not replayed",
       "glCompressedTexImage2D", 3, 4096},
      {"a volume", 3, GL_MAX_3D_TEXTURE_SIZE,
       level(GL_TEXTURE_3D, Es2Id::glBindTexture, Es3Id::glTexImage3D, volume(GL_TEXTURE_3D, 1, 2048)),
       "glTexImage3D: 1 x 1 x 2048 is larger than the library's limits of 1024 and 1024 layers; not replayed",
       "glTexImage3D", 5, 2048},
      {"a 2D array's layers", 3, GL_MAX_ARRAY_TEXTURE_LAYERS,
       level(GL_TEXTURE_2D_ARRAY, Es2Id::glBindTexture, Es3Id::glTexImage3D, volume(GL_TEXTURE_2D_ARRAY, 4, 2048)),
       "glTexImage3D: 4 x 1 x 2048 is larger than the library's limits of 32768 and 1024 layers; not replayed",
       "glTexImage3D", 5, 2048},
      {"an ES 1.1 level", 1, GL_MAX_TEXTURE_SIZE,
       level(GL_TEXTURE_2D, Es1Id::glBindTexture, Es1Id::glTexImage2D, TexImage2D(1, 2048, {})),
       "glTexImage2D: 1 x 2048 is larger than the library's limit of 1024; not replayed", "glTexImage2D", 4, 2048},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const WindowTrace trace = TwoFrames(c.clientVersion, c.frame1);
    const i32 limit = 1024;
    // Set after SetUp and before the load, so the player meets the lowered limit from the start.
    // It must not last into later cases: the array case expects 32768 for its width although
    // earlier ones lowered GL_MAX_TEXTURE_SIZE.
    fake_set_integers(c.limit, &limit, 1);
    CAnalysisPlayback& fresh = Load(trace);
    const size_t from = fake_call_count();
    const std::string restoring = Analyse(fresh, 2, true);
    // Frame 1 is not played here, so the line has to come from the restore itself.
    EXPECT_NE(restoring.find(c.line), std::string::npos) << restoring;
    // Calls of that name with another size are allowed, such as an empty level for a bound
    // texture, and so is making no call at all.
    for (const FakeCall* made : Made(c.image, from)) EXPECT_NE(made->args[c.sizeArg].i, c.side);
    TearDown();
  }
}

}  // namespace
