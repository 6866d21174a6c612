// ES 1.1 records built to make the library touch memory the player does not
// own, or state it does not keep: each is refused or sized before the call,
// with its line, and the fake shows what it was asked to read or make. One
// table per rule.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
// GL_STREAM_DRAW, a usage ES 1.1 lacks.
#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "es1/es1_calls.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "playback/playback.h"
#include "support/es1_fake_fixture.h"
#include "support/es2_records.h"
#include "support/hostile_records.h"
#include "tests/fakes/fake_host.h"

namespace {

using namespace qv::test;

constexpr i32 kHugeSide = 0x7FFFFFFF;  // the largest a record's size holds

RecordWriter Gl() { return Es2Payload(); }

using SCase = SHostileRecord<Es1Id>;

class Es1HostileRecords : public OneCallOnFake<Es1Id, CreateEs1Call> {
 protected:
  void SetUp() override {
    fake_reset();
    ClearEs1ObjectNameMaps();
    m_player.m_checkErrors = 1;
    GetEs1Host();
    fake_reset();
  }
  void TearDown() override { ClearEs1ObjectNameMaps(); }

  void Do(Es1Id id, const RecordWriter& w) { ASSERT_EQ(Play(id, w), 1u) << id; }
  // A call the library refuses.
  void Refused(Es1Id id, const RecordWriter& w) {
    u32 result = 7;
    PlayPrinting(id, w, &result);
    EXPECT_EQ(result, 0u) << id;
  }
  static RecordWriter Bind(u32 target, u32 name) { return Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name); }

  // The vertex array enabled in client memory, three floats a vertex.
  void VertexArray() {
    Do(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, GL_VERTEX_ARRAY));
    Do(Es1Id::glVertexPointer,
       Gl().SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(0x7100));
  }

  // Each case from a library and name tables without objects; none of
  // `refusable` is made but the case's live call.
  void Run(const std::vector<SCase>& cases, std::initializer_list<const char*> refusable) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(c.what);
      ClearEs1ObjectNameMaps();
      fake_reset();
      if (c.setUp) c.setUp();
      fake_clear_log();
      u32 result = 7;
      const std::string out = PlayPrinting(c.id, c.record, &result);
      ExpectHostileOutcome(c, result, out, refusable);
    }
  }
};

TEST_F(Es1HostileRecords, LevelsPastTheLiveLimitAreNotMadeAndPixelSizesDoNotWrap) {
  const auto limit = [] {
    const int32_t side = 1024;
    fake_set_integers(GL_MAX_TEXTURE_SIZE, &side, 1);
  };
  const auto texImage = [](i32 width, i32 height, const std::vector<u8>& pixels) {
    return Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.empty() ? 0 : 0x8000, pixels, 4);
  };
  const auto compressed = [](i32 width) {
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0)
        .Scalar(kEsGLenum, GL_PALETTE4_RGB8_OES).SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, 4)
        .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 8).DataBlock(0x8000, std::vector<u8>(8, 1));
  };
  const auto copy = [](i32 width) {
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA)
        .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, width)
        .SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLint, 0);
  };
  const auto subImage = [](i32 width, i32 height, const std::vector<u8>& pixels) {
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
        .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height)
        .Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0x8000, pixels)
        .SignedScalar(kEsGLint, 4);
  };
  Run({
      {"a level past the live limit, without pixels", limit, Es1Id::glTexImage2D, texImage(2048, 1, {}), 0,
       "glTexImage2D: 2048 x 1 is larger than the library's limit of 1024; not replayed", kRefused, nullptr},
      {"a level of the largest side a record holds", nullptr, Es1Id::glTexImage2D, texImage(kHugeSide, 1, {}), 0,
       "glTexImage2D: 2147483647 x 1 is larger than the library's limit of 32768; not replayed", kRefused, nullptr},
      {"a level at the live limit", limit, Es1Id::glTexImage2D, texImage(1024, 1, {}), 1, "", "glTexImage2D",
       [](const FakeCall* call) { EXPECT_EQ(call->args[3].i, 1024); }},
      {"a compressed level past the live limit", limit, Es1Id::glCompressedTexImage2D, compressed(4096), 0,
       "glCompressedTexImage2D: 4096 x 4 is larger than the library's limit of 1024; not replayed", kRefused,
       nullptr},
      {"a level copied from the framebuffer past the live limit", limit, Es1Id::glCopyTexImage2D, copy(4096), 0,
       "glCopyTexImage2D: 4096 x 1 is larger than the library's limit of 1024; not replayed", kRefused, nullptr},
      // A saturated size is refused, never taken for no bytes at all.
      {"a sub-image whose bytes overflow a signed count", nullptr, Es1Id::glTexSubImage2D,
       subImage(kHugeSide, kHugeSide, {1, 2, 3, 4}), 0,
       "glTexSubImage2D: the recorded block holds 4 bytes, the library would read 9223372036854775807; not replayed",
       kRefused, nullptr},
      },
      {"glTexImage2D", "glCompressedTexImage2D", "glCopyTexImage2D", "glTexSubImage2D"});
}

// Mesa takes units past GL_MAX_TEXTURE_UNITS (the fake has 2) but keeps no
// texture matrix stack for them.
TEST_F(Es1HostileRecords, TextureUnitsPastTheLiveOnesAreNotMadeActive) {
  const auto active = [](u32 unit) { return Gl().Scalar(kEsGLenum, GL_TEXTURE0 + unit); };
  const auto madeActive = [](u32 unit) {
    return [unit](const FakeCall* call) { EXPECT_EQ(call->args[0].u, GL_TEXTURE0 + unit); };
  };
  Run({
          {"unit 40", nullptr, Es1Id::glActiveTexture, active(40), 0,
           "glActiveTexture: texture unit 40 is past the last of the library's 2 units; not replayed", kRefused,
           nullptr},
          {"the unit just past the last", nullptr, Es1Id::glActiveTexture, active(2), 0,
           "glActiveTexture: texture unit 2 is past the last of the library's 2 units; not replayed", kRefused,
           nullptr},
          {"the last unit", nullptr, Es1Id::glActiveTexture, active(1), 1, "", "glActiveTexture", madeActive(1)},
      },
      {"glActiveTexture"});
}

// The player's copy of a buffer, which glDrawElements takes its largest index
// from, follows only the writes the library took: the live buffer holds
// index 9, and each case tries to leave the copy with 0, 1, 2 beside a block
// of three vertices.
TEST_F(Es1HostileRecords, BufferCopiesFollowOnlyTheWritesTheLibraryTook) {
  const std::vector<u8> three = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  const std::vector<u8> small = Shorts({0, 1, 2}), large = Shorts({0, 1, 9});
  const RecordWriter draw = Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7100, three, 2}}, true);
  const char* kUnknown = "glDrawElements: element buffer 1001 has no recorded bytes; not drawn";
  const auto scene = [&] {
    VertexArray();
    Do(Es1Id::glBindBuffer, Bind(GL_ELEMENT_ARRAY_BUFFER, 4));
    Do(Es1Id::glBufferData, Es2BufferData(GL_ELEMENT_ARRAY_BUFFER, large, GL_STATIC_DRAW));
  };
  Run(
      {
          {"an upload of a usage ES 1.1 does not know",
           [&] {
             scene();
             Refused(Es1Id::glBufferData, Es2BufferData(GL_ELEMENT_ARRAY_BUFFER, small, GL_STREAM_DRAW));
           },
           Es1Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          // The library took this one, but the player cannot tell.
          {"a write after an error an earlier call left pending",
           [&] {
             scene();
             fake_push_gl_error(GL_INVALID_ENUM);
             Refused(Es1Id::glBufferSubData, Es2BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, small));
           },
           Es1Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"a write the library took",
           [&] {
             scene();
             Do(Es1Id::glBufferSubData, Es2BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 4, Shorts({2})));
           },
           Es1Id::glDrawElements, draw, 1, "", "glDrawElements",
           [&](const FakeCall* made) {
             EXPECT_EQ(fake::BlockBytes(made, "array 0"), std::string(three.begin(), three.end()));
           }},
      },
      {"glDrawElements"});
}

// An array sourced from a buffer reads the draw's vertices from the buffer
// at its offset, one every stride bytes: the buffer must hold them.
TEST_F(Es1HostileRecords, DrawsAreHeldToTheirEnabledBuffers) {
  const std::vector<u8> threeVertices(36, 0);  // three of three floats
  // The array of cap in buffer 9 at offset, three floats a vertex.
  const auto bufferArray = [&](u32 cap, u64 offset, i32 stride) {
    return [=, this] {
      Do(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 9));
      Do(Es1Id::glBufferData, Es2BufferData(GL_ARRAY_BUFFER, threeVertices, GL_STATIC_DRAW));
      Do(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, cap));
      const RecordWriter pointer =
          Gl().SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, stride).Pointer(offset);
      Do(cap == GL_VERTEX_ARRAY ? Es1Id::glVertexPointer : Es1Id::glTexCoordPointer, pointer);
      Do(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 0));
    };
  };
  const auto arrays = [](i32 first, i32 count) { return Es2DrawArrays(GL_TRIANGLES, first, count, {}, true); };
  Run(
      {
          {"one vertex past the buffer", bufferArray(GL_VERTEX_ARRAY, 0, 0), Es1Id::glDrawArrays, arrays(1, 3), 0,
           "glDrawArrays: the buffer of array kind 2 holds 36 bytes, the draw reads 48; not drawn", kRefused,
           nullptr},
          {"a huge count", bufferArray(GL_VERTEX_ARRAY, 0, 0), Es1Id::glDrawArrays, arrays(0, 0x7FFFFFFF), 0,
           "glDrawArrays: the buffer of array kind 2 holds 36 bytes, the draw reads 25769803764; not drawn",
           kRefused, nullptr},
          {"an offset into the buffer", bufferArray(GL_VERTEX_ARRAY, 12, 0), Es1Id::glDrawArrays, arrays(0, 3), 0,
           "glDrawArrays: the buffer of array kind 2 holds 36 bytes, the draw reads 48; not drawn", kRefused,
           nullptr},
          {"a stride past the buffer", bufferArray(GL_VERTEX_ARRAY, 0, 16), Es1Id::glDrawArrays, arrays(0, 3), 0,
           "glDrawArrays: the buffer of array kind 2 holds 36 bytes, the draw reads 44; not drawn", kRefused,
           nullptr},
          {"texture coordinates past their buffer", bufferArray(GL_TEXTURE_COORD_ARRAY, 0, 0), Es1Id::glDrawArrays,
           arrays(0, 4), 0, "glDrawArrays: the buffer of array kind 6 holds 36 bytes, the draw reads 48; not drawn",
           kRefused, nullptr},
          {"an index past the buffer", bufferArray(GL_VERTEX_ARRAY, 0, 0), Es1Id::glDrawElements,
           Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x5000, Shorts({0, 1, 5}), 0, {}, true), 0,
           "glDrawElements: the buffer of array kind 2 holds 36 bytes, the draw reads 72; not drawn", kRefused,
           nullptr},
          {"the vertices the buffer holds", bufferArray(GL_VERTEX_ARRAY, 0, 0), Es1Id::glDrawArrays, arrays(0, 3), 1,
           "", "glDrawArrays", [](const FakeCall* draw) { EXPECT_EQ(draw->args[2].i, 3); }},
      },
      {"glDrawArrays", "glDrawElements"});
}

}  // namespace
