// The ES 1.1 replay against the fake libGLES_CM, whose live names (1001,
// 1002, ...) are never the recorded ones and which keeps the bytes each draw
// reads from every client array ("array N": 0 vertex, 1 normal, 2 colour,
// 8 + u texture unit u).
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
// The ES 2.0 extension names an ES 1.1 trace may hold too.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calls/call_info.h"
#include "egl/egl_object_maps.h"
#include "es1/es1_calls.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_messages.h"
#include "es2/es2_messages.h"
#include "playback/playback.h"
#include "support/es1_fake_fixture.h"
#include "support/es2_records.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;
namespace text = qv::es1_play_text;

// The first name the fake generates after fake_reset. Tests may compare against it only where the
// object in question is the first one generated since that reset.
constexpr u32 kLive1 = FAKE_GL_NAME_BASE + 1;
constexpr u32 kNoSuchCap = 0x1234;  // a capability no library knows

// Record builders.
RecordWriter Gl(u32 error = 0) { return Es2Payload(error); }
RecordWriter Enum(u32 v) { return Gl().Scalar(kEsGLenum, v); }
RecordWriter Bind(u32 target, u32 name) { return Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name); }
// n and names are independent on purpose, so a record can claim more names than it carries, a
// negative count, or no names behind a null address.
RecordWriter Names(i32 n, const std::vector<u64>& names) {
  return Gl().SignedScalar(kEsGLsizei, n).Array(names.empty() ? 0 : 0x5000, kEsGLuint,
                                                static_cast<u32>(names.size()), names);
}
// Stride 0 means tightly packed, so three GL_FLOAT components take 12 bytes a vertex. The byte
// counts in the tests below rest on this.
RecordWriter SizedPointer(i32 size, u32 type, u64 pointer) {
  return Gl().SignedScalar(kEsGLint, size).Scalar(kEsGLenum, type).SignedScalar(kEsGLsizei, 0).Pointer(pointer);
}
// glNormalPointer has no size argument, so the record holds none; a normal is three components.
RecordWriter NormalPointer(u64 pointer) {
  return Gl().Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(pointer);
}
RecordWriter Viewport(i32 x, i32 y, i32 w, i32 h) {
  return Gl().SignedScalar(kEsGLint, x).SignedScalar(kEsGLint, y).SignedScalar(kEsGLsizei, w).SignedScalar(kEsGLsizei, h);
}
RecordWriter DrawArrays(i32 first, i32 count, const std::vector<SEs2DrawBlock>& blocks, bool withKinds) {
  return Es2DrawArrays(GL_TRIANGLES, first, count, blocks, withKinds);
}
// indices are raw bytes, two for each index. When they are empty the index address is null and
// offset is what counts, as a place in the bound element buffer. The record carries block kinds,
// so it needs a version whose layout has them, such as 14.
RecordWriter DrawElements(const std::vector<u8>& indices, i32 count, u64 offset,
                          const std::vector<SEs2DrawBlock>& blocks) {
  return Es2DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices.empty() ? 0 : 0x5000, indices, offset,
                         blocks, true);
}

// Plays single ES 1.1 records on the fake and checks the log of live calls. The name maps and the
// fake's state outlive a test object, so both are put back around each test.
class Es1PlayOnFake : public OneCallOnFake<Es1Id, CreateEs1Call> {
 public:
  void SetUp() override {
    fake_reset();
    ClearEs1ObjectNameMaps();
    // This flag is static too. Left set by an earlier test's glViewport, it could make the first
    // draw here issue a rescale that the call counts do not expect.
    Es1ObjectNameMaps::m_viewportChanged = 0;
    // With checks on, a played call asks glGetError afterwards and fails on a live error; the
    // tests that count glGetError or push errors depend on it.
    m_player.m_checkErrors = 1;
    GetEs1Host();
    // The second reset comes after GetEs1Host, so nothing that setting up the host did on the fake
    // shows in a test's log. One test expects zero calls without clearing the log first.
    fake_reset();
  }
  void TearDown() override { ClearEs1ObjectNameMaps(); }

  // Enables a client array and points it at a recording address.
  void ClientArray(u32 cap, u64 pointer, i32 size = 3) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_EQ(Play(Es1Id::glEnableClientState, Enum(cap)), 1u);
    switch (cap) {
      case GL_VERTEX_ARRAY: ASSERT_EQ(Play(Es1Id::glVertexPointer, SizedPointer(size, GL_FLOAT, pointer)), 1u); break;
      case GL_COLOR_ARRAY: ASSERT_EQ(Play(Es1Id::glColorPointer, SizedPointer(size, GL_FLOAT, pointer)), 1u); break;
      // size has no effect for normals.
      case GL_NORMAL_ARRAY: ASSERT_EQ(Play(Es1Id::glNormalPointer, NormalPointer(pointer)), 1u); break;
      // Any other capability is taken as texture coordinates. They belong to the client texture
      // unit active at this moment, so the caller selects the unit with glClientActiveTexture
      // first.
      default: ASSERT_EQ(Play(Es1Id::glTexCoordPointer, SizedPointer(size, GL_FLOAT, pointer)), 1u); break;
    }
  }
};

// Gives null both when the call was not made and when it was made more than once, so a non-null
// result proves exactly one call since the log was cleared. It works for any call name, not just
// draws.
const FakeCall* OnlyDraw(const char* name) {
  const auto draws = fake::Calls(name);
  return draws.size() == 1 ? draws[0] : nullptr;
}

TEST_F(Es1PlayOnFake, ClientArraysGetTheirBlocksInBothLayouts) {
  // Both blocks are 36 bytes long, so a length check could not tell them apart; their differing
  // contents show whether the two arrays were swapped.
  const std::vector<u8> colour = Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
  const std::vector<u8> vertex = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  ClientArray(GL_COLOR_ARRAY, 0x7000);
  ClientArray(GL_VERTEX_ARRAY, 0x7100);
  // The layout without kinds goes by position in visiting order (colour
  // before vertex); the later one by recorded kind.
  for (bool withKinds : {false, true}) {
    SCOPED_TRACE(withKinds ? "version 14" : "version 13");
    fake_clear_log();
    // With kinds, the blocks are listed vertex first, against the visiting order, so matching them
    // by position would swap the arrays. Without kinds the list has to follow the visiting order,
    // colour then vertex.
    const std::vector<SEs2DrawBlock> blocks =
        withKinds ? std::vector<SEs2DrawBlock>{{0x7100, vertex, 2}, {0x7000, colour, 0}}
                  : std::vector<SEs2DrawBlock>{{0x7000, colour}, {0x7100, vertex}};
    // The version selects how the record is read, so it must change together with the layout: 14
    // with kinds, 13 without.
    ASSERT_EQ(Play(Es1Id::glDrawArrays, DrawArrays(0, 3, blocks, withKinds), withKinds ? 14 : 13), 1u);
    const FakeCall* draw = OnlyDraw("glDrawArrays");
    ASSERT_NE(draw, nullptr);
    // The fake's array numbers are not the recorded kinds. Colour is kind 0 in a block but "array
    // 2" here, and vertex is kind 2 but "array 0".
    EXPECT_EQ(fake::BlockBytes(draw, "array 2"), std::string(colour.begin(), colour.end()));
    EXPECT_EQ(fake::BlockBytes(draw, "array 0"), std::string(vertex.begin(), vertex.end()));
  }
}

TEST_F(Es1PlayOnFake, BufferArraysTakeNoBlockAndTextureUnitsKeepTheClientUnit) {
  const std::vector<u8> coords = Floats({0, 0, 1, 0, 0, 1});
  const std::vector<u8> vertex = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  // The colour array is sourced from a buffer, which holds the three colours
  // at its offset: no block, and the running position does not move.
  ASSERT_EQ(Play(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 9)), 1u);
  // Exactly enough for the draw: 16 bytes before the offset, then 3 vertices of 4 floats, 48
  // bytes. A smaller buffer would have the draw refused before any array is looked at.
  ASSERT_EQ(Play(Es1Id::glBufferData, Es2BufferData(GL_ARRAY_BUFFER, std::vector<u8>(0x10 + 48, 0), GL_STATIC_DRAW)),
            1u);
  // Buffer 9 is bound while the pointer is set, so 0x10 is an offset into it and not a client
  // address.
  ClientArray(GL_COLOR_ARRAY, 0x10, 4);
  // The colour array keeps buffer 9, since GL takes the binding when the pointer is set. Unbinding
  // makes the arrays that follow come from client memory.
  ASSERT_EQ(Play(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 0)), 1u);
  ClientArray(GL_VERTEX_ARRAY, 0x7100);
  ASSERT_EQ(Play(Es1Id::glClientActiveTexture, Enum(GL_TEXTURE1)), 1u);
  ClientArray(GL_TEXTURE_COORD_ARRAY, 0x7200, 2);
  // Unit 0 is active again before the draw, so the draw itself has to switch to unit 1 to point
  // that unit's coordinates, and then switch back.
  ASSERT_EQ(Play(Es1Id::glClientActiveTexture, Enum(GL_TEXTURE0)), 1u);
  fake_clear_log();
  // Three arrays are enabled but only two blocks are recorded. If the colour array used up a
  // block, the vertex array would get the coordinates and the last array nothing.
  ASSERT_EQ(Play(Es1Id::glDrawArrays, DrawArrays(0, 3, {{0x7100, vertex}, {0x7200, coords}}, false), 13), 1u);
  const FakeCall* draw = OnlyDraw("glDrawArrays");
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(fake::BlockBytes(draw, "array 0"), std::string(vertex.begin(), vertex.end()));
  // Unit 1's coordinates are array 8 + 1.
  EXPECT_EQ(fake::BlockBytes(draw, "array 9"), std::string(coords.begin(), coords.end()));
  const auto units = fake::Calls("glClientActiveTexture");
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units.back()->args[0].u, static_cast<u64>(GL_TEXTURE0));
  // The array buffer binding is put back after the re-pointing.
  const auto binds = fake::Calls("glBindBuffer");
  ASSERT_FALSE(binds.empty());
  EXPECT_EQ(binds.back()->args[1].u, 0u);
}

// Draws the fake would read past the recorded data of: not issued, the
// call fails, nothing throws.
TEST_F(Es1PlayOnFake, DrawsWithoutUsableDataAreNotIssued) {
  const std::vector<u8> three = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});  // 3 vertices of 3 floats
  // One draw and the outcome expected of it. setup brings the reset fake and maps to the state the
  // draw starts from, and line is looked for as a part of the printed output.
  struct RefusalCase {
    const char* what;
    std::function<void(Es1PlayOnFake&)> setup;
    Es1Id id;
    u32 version;
    RecordWriter record;
    std::string line;  // empty: the draw is issued
  };
  char buffer[256];
  // Each result is copied out of the shared buffer before the next call overwrites it. The
  // arguments pass through varargs as they are, so their types must be the ones the format
  // expects; hence the ull on the byte counts.
  auto fmt = [&](const char* f, auto... a) {
    std::snprintf(buffer, sizeof buffer, f, a...);
    return std::string(buffer);
  };
  auto vertexOnly = [](Es1PlayOnFake& t) { t.ClientArray(GL_VERTEX_ARRAY, 0x7100); };
  auto colourAndVertex = [](Es1PlayOnFake& t) {
    t.ClientArray(GL_COLOR_ARRAY, 0x7000);
    t.ClientArray(GL_VERTEX_ARRAY, 0x7100);
  };
  auto elementBuffer = [](std::vector<u8> bytes) {
    // bytes is captured by copy, because the returned function runs long after the parameter is
    // gone.
    return [bytes](Es1PlayOnFake& t) {
      t.ClientArray(GL_VERTEX_ARRAY, 0x7100);
      ASSERT_EQ(t.Play(Es1Id::glBindBuffer, Bind(GL_ELEMENT_ARRAY_BUFFER, 4)), 1u);
      // With no bytes the buffer is bound but never uploaded to, which is the case of an element
      // buffer whose contents are unknown.
      if (!bytes.empty()) {
        RecordWriter data = Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, bytes.size());
        data.DataBlock(0x6000, bytes).Scalar(kEsGLenum, GL_STATIC_DRAW);
        ASSERT_EQ(t.Play(Es1Id::glBufferData, data), 1u);
      }
    };
  };
  const std::vector<u8> indices012 = {0, 0, 1, 0, 2, 0};
  constexpr Es1Id kArrays = Es1Id::glDrawArrays, kElements = Es1Id::glDrawElements;
  // A vertex is 12 bytes, so the block of 36 holds vertices 0 to 2. First 1 with count 3 needs 4
  // vertices, 48 bytes; an index of 5 needs 6 vertices, 72 bytes. Three indices take 6 bytes: 4
  // recorded ones are too few, and so is a 6-byte element buffer read from offset 2.
  const RefusalCase cases[] = {
      {"no blocks at all", vertexOnly, kArrays, 13, DrawArrays(0, 3, {}, false),
       fmt(text::kNoVertexData, "glDrawArrays", 2)},
      {"too few blocks", colourAndVertex, kArrays, 13, DrawArrays(0, 3, {{0x7000, three}}, false),
       fmt(text::kNoVertexData, "glDrawArrays", 2)},
      {"no block of the kind", vertexOnly, kArrays, 14, DrawArrays(0, 3, {{0x7000, three, 0}}, true),
       qv::es2_play_text::kDrawArraysNoData},
      {"a block shorter than first + count", vertexOnly, kArrays, 14, DrawArrays(1, 3, {{0x7100, three, 2}}, true),
       fmt(text::kShortVertexBlock, "glDrawArrays", 2, 36ull, 48ull)},
      {"the block exactly as long", vertexOnly, kArrays, 14, DrawArrays(0, 3, {{0x7100, three, 2}}, true), ""},
      {"a negative first", vertexOnly, kArrays, 14, DrawArrays(-1, 2, {{0x7100, three, 2}}, true),
       fmt(text::kNegativeFirst, -1)},
      {"client indices shorter than count", vertexOnly, kElements, 14,
       DrawElements({0, 0, 1, 0}, 3, 0, {{0x7100, three, 2}}),
       fmt(qv::es2_play_text::kShortIndices, "glDrawElements", 4ull, 6ull)},
      {"an index beyond the block", vertexOnly, kElements, 14,
       DrawElements({0, 0, 1, 0, 5, 0}, 3, 0, {{0x7100, three, 2}}),
       fmt(text::kShortVertexBlock, "glDrawElements", 2, 36ull, 72ull)},
      {"client indices within the block", vertexOnly, kElements, 14,
       DrawElements(indices012, 3, 0, {{0x7100, three, 2}}),
       ""},
      {"an element buffer without recorded bytes", elementBuffer({}), kElements, 14,
       DrawElements({}, 3, 0, {{0x7100, three, 2}}), fmt(text::kNoElementBytes, kLive1)},
      {"an element buffer shorter than offset + count", elementBuffer(indices012), kElements, 14,
       DrawElements({}, 3, 2, {{0x7100, three, 2}}), fmt(text::kShortElementBuffer, kLive1, 6ull, 6ull, 2ull)},
      {"an element buffer holding the indices", elementBuffer(indices012), kElements, 14,
       DrawElements({}, 3, 0, {{0x7100, three, 2}}), ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Maps and fake are reset together. The element buffer is then the first object generated in
    // its case, so its live name is kLive1, as the expected lines say.
    ClearEs1ObjectNameMaps();
    fake_reset();
    c.setup(*this);
    // Cleared after the setup, whose own glVertexPointer would otherwise break the check below
    // that the refused draw re-pointed nothing.
    fake_clear_log();
    // Neither 0 nor 1, so a play that leaves the result unset fails whichever outcome is expected.
    u32 result = 9;
    const std::string out = PlayPrinting(c.id, c.record, &result, c.version);
    const char* drawName = c.id == kArrays ? "glDrawArrays" : "glDrawElements";
    if (c.line.empty()) {
      EXPECT_EQ(result, 1u) << out;
      EXPECT_EQ(fake::Calls(drawName).size(), 1u);
      continue;
    }
    EXPECT_EQ(result, 0u);
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_TRUE(fake::Calls(drawName).empty());
    // A refusal has to be settled before the first array is touched, so that a draw which is not
    // made leaves the library's pointers as they were.
    EXPECT_TRUE(fake::Calls("glVertexPointer").empty()) << "nothing re-pointed";
  }
}

// An application that enables an array and never points it: the array is
// off for the draw (the fake, as a driver, faults reading through null) and
// on again after it, and the rest of the geometry is drawn.
TEST_F(Es1PlayOnFake, AnArrayNeverPointedIsOffForTheDrawOnly) {
  const std::vector<u8> colour = Floats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1});  // 4 components, as never pointed
  const std::vector<u8> vertex = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  const std::vector<u8> indices012 = {0, 0, 1, 0, 2, 0};
  // The array enabled and never pointed, its texture unit (-1: none), and
  // whether a block of its kind was recorded, which is its data.
  struct SCase {
    const char* what;
    u32 cap;
    int unit;
    bool hasBlock;
    Es1Id id;
    u32 version;
    RecordWriter draw;
  };
  constexpr Es1Id kArrays = Es1Id::glDrawArrays, kElements = Es1Id::glDrawElements;
  const SCase cases[] = {
      {"a colour array", GL_COLOR_ARRAY, -1, false, kArrays, 14, DrawArrays(0, 3, {{0x7100, vertex, 2}}, true)},
      {"a colour array, the layout without kinds", GL_COLOR_ARRAY, -1, false, kArrays, 13,
       DrawArrays(0, 3, {{0x7100, vertex}}, false)},
      {"a colour array, indexed", GL_COLOR_ARRAY, -1, false, kElements, 14,
       DrawElements(indices012, 3, 0, {{0x7100, vertex, 2}})},
      {"a texture unit's coordinates", GL_TEXTURE_COORD_ARRAY, 1, false, kArrays, 14,
       DrawArrays(0, 3, {{0x7100, vertex, 2}}, true)},
      {"a colour array with a block of its kind", GL_COLOR_ARRAY, -1, true, kArrays, 14,
       DrawArrays(0, 3, {{0x7100, vertex, 2}, {0x7000, colour, 0}}, true)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEs1ObjectNameMaps();
    fake_reset();
    // Unit -1 becomes unit 0, which makes the select below harmless for a colour array.
    const u32 unit = GL_TEXTURE0 + u32(std::max(c.unit, 0));
    // Texture coordinate arrays are enabled per client unit, so the unit is chosen before the
    // enable and unit 0 is put back after it. The draw then has to find the unit by itself.
    ASSERT_EQ(Play(Es1Id::glClientActiveTexture, Enum(unit)), 1u);
    ASSERT_EQ(Play(Es1Id::glEnableClientState, Enum(c.cap)), 1u);
    ASSERT_EQ(Play(Es1Id::glClientActiveTexture, Enum(GL_TEXTURE0)), 1u);
    ClientArray(GL_VERTEX_ARRAY, 0x7100);
    fake_clear_log();
    const char* drawName = c.id == kElements ? "glDrawElements" : "glDrawArrays";
    u32 result = 9;
    const std::string out = PlayPrinting(c.id, c.draw, &result, c.version);
    EXPECT_EQ(result, 1u) << out;
    const FakeCall* draw = OnlyDraw(drawName);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(fake::BlockBytes(draw, "array 0"), std::string(vertex.begin(), vertex.end()));
    // Find gives the index of the first such call in the log, or fake_call_count() when there is
    // none. The log was cleared after the setup, so these calls are the draw's own.
    const size_t drawAt = fake::Find(drawName), offAt = fake::Find("glDisableClientState"),
                 onAt = fake::Find("glEnableClientState");
    // A recorded block of the array's kind serves as its data even though no pointer was ever set,
    // so the array stays enabled and no disable is issued.
    if (c.hasBlock) {
      EXPECT_EQ(offAt, fake_call_count());
      EXPECT_EQ(fake::BlockBytes(draw, "array 2"), std::string(colour.begin(), colour.end()));
      continue;
    }
    ASSERT_LT(offAt, drawAt);
    ASSERT_LT(drawAt, onAt);
    // Needed besides the order checks: a missing glEnableClientState gives an index equal to the
    // call count, which also lies after the draw.
    ASSERT_LT(onAt, fake_call_count());
    EXPECT_EQ(fake_call(offAt)->args[0].u, c.cap);
    EXPECT_EQ(fake_call(onAt)->args[0].u, c.cap);
    if (c.unit >= 0) {
      // Enable and disable act on the active client unit, so the last unit selected before each of
      // them must be the array's own, here unit 1.
      for (size_t at : {offAt, onAt})
        EXPECT_EQ(fake_call(fake::LastBefore("glClientActiveTexture", at))->args[0].u, unit);
      EXPECT_EQ(fake::Last("glClientActiveTexture")->args[0].u, static_cast<u64>(GL_TEXTURE0));
    }
  }
}

TEST_F(Es1PlayOnFake, ExtensionArraysAreVisitedOnlyWhenTheLibraryNamesTheirExtension) {
  const std::vector<u8> three = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  for (bool palette : {false, true}) {
    SCOPED_TRACE(palette ? "with GL_OES_matrix_palette" : "without it");
    ClearEs1ObjectNameMaps();
    fake_reset();
    // The second string holds a longer name that begins with GL_OES_matrix_palette, so a plain
    // substring search would wrongly find the extension. The point size extension is in both
    // strings and cannot account for a difference.
    fake_set_gl_string(GL_EXTENSIONS, palette ? "GL_OES_matrix_palette GL_OES_point_size_array"
                                              : "GL_OES_matrix_palette_x GL_OES_point_size_array");
    ClientArray(GL_VERTEX_ARRAY, 0x7100);
    fake_clear_log();
    ASSERT_EQ(Play(Es1Id::glDrawElements, DrawElements({0, 0, 1, 0, 2, 0}, 3, 0, {{0x7100, three, 2}})), 1u);
    // Taken after the first draw, which may read the string; the second draw must add no read to
    // it.
    const size_t stringReads = fake::Calls("glGetString").size();
    ASSERT_EQ(Play(Es1Id::glDrawElements, DrawElements({0, 0, 1, 0, 2, 0}, 3, 0, {{0x7100, three, 2}})), 1u);
    bool askedPalette = false;
    for (const FakeCall* call : fake::Calls("glIsEnabled"))
      askedPalette = askedPalette || call->args[0].u == GL_MATRIX_INDEX_ARRAY_OES ||
                     call->args[0].u == GL_WEIGHT_ARRAY_OES;
    // Asking glIsEnabled about an array the library does not know raises GL_INVALID_ENUM, which
    // the check after the draw would then take for the draw's own error.
    EXPECT_EQ(askedPalette, palette);
    EXPECT_GT(stringReads, 0u);
    EXPECT_EQ(fake::Calls("glGetString").size(), stringReads) << "read once per clear, not per draw";
    EXPECT_EQ(fake::Calls("glGetError").size(), 2u) << "one after-call check a draw, nothing else pending";
  }
}

TEST_F(Es1PlayOnFake, GettersAndRecordedErrorsCountAsPlayedWithoutReplay) {
  RecordWriter get = Gl().Scalar(kEsGLenum, GL_VIEWPORT).Array(0x5000, kEsGLint, 4, {0, 0, 8, 8});
  EXPECT_EQ(Play(Es1Id::glGetIntegerv, get), 1u);
  RecordWriter enabled = Gl().Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_LIGHTING);
  EXPECT_EQ(Play(Es1Id::glIsEnabled, enabled), 1u);
  // The record itself carries an error, so the call counts as played and is not issued, unknown
  // capability and all. The same glEnable without a recorded error goes to the library and can
  // fail, as the last test shows.
  EXPECT_EQ(Play(Es1Id::glEnable, Gl(GL_INVALID_ENUM).Scalar(kEsGLenum, kNoSuchCap)), 1u);
  EXPECT_EQ(fake_call_count(), 0u) << "no live call, no error check";
}

TEST_F(Es1PlayOnFake, NamesAreMappedAndLoopsWalkOnlyTheRecordedNames) {
  ASSERT_EQ(Play(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 7)), 1u);
  ASSERT_EQ(Play(Es1Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 7)), 1u);
  // The first bind of an unknown name generates its live buffer, and the second bind finds it in
  // the map.
  EXPECT_EQ(fake::Calls("glGenBuffers").size(), 1u);
  const FakeCall* bind = fake::Last("glBindBuffer");
  ASSERT_NE(bind, nullptr);
  EXPECT_EQ(bind->args[1].u, kLive1);

  fake_clear_log();
  // Name 0 is the default object and has no live name to generate.
  ASSERT_EQ(Play(Es1Id::glBindTexture, Bind(GL_TEXTURE_2D, 0)), 1u);
  EXPECT_TRUE(fake::Calls("glGenTextures").empty());
  ASSERT_EQ(Play(Es1Id::glBindTexture, Bind(GL_TEXTURE_2D, 3)), 1u);
  ASSERT_EQ(Play(Es1Id::glGenTextures, Names(2, {3, 4})), 1u);
  // The single generation is the one made by binding texture 3; the glGenTextures record that
  // follows adds none.
  EXPECT_EQ(fake::Calls("glGenTextures").size(), 1u) << "its first name is already mapped";

  fake_clear_log();
  ASSERT_EQ(Play(Es1Id::glGenTextures, Names(5, {11, 12})), 1u);
  const auto gens = fake::Calls("glGenTextures");
  ASSERT_EQ(gens.size(), 1u);
  // The record asks for 5 names but holds 2, so the live count is 2; going by the recorded count
  // would run past the recorded names.
  EXPECT_EQ(gens[0]->args[0].i, 2);
  ASSERT_EQ(Play(Es1Id::glGenTextures, Names(-1, {13})), 1u);
  ASSERT_EQ(Play(Es1Id::glGenTextures, Names(2, {})), 1u);
  EXPECT_EQ(fake::Calls("glGenTextures").size(), 1u) << "no recorded names: nothing generated";

  // An unknown texture is deleted as 0 and forgotten; a buffer keeps its mapping.
  fake_clear_log();
  // Read before the delete, which drops the mapping. Live gives 0 for a name it does not know, as
  // the check after the delete relies on.
  const GLuint live11 = Es1ObjectNameMaps::Live<EObjectKind::kTexture>(11);
  ASSERT_NE(live11, 0u);
  ASSERT_EQ(Play(Es1Id::glDeleteTextures, Names(2, {11, 99})), 1u);
  EXPECT_EQ(fake::BlockValues<GLuint>(fake::Calls("glDeleteTextures")[0], "names"), (std::vector<GLuint>{live11, 0}));
  EXPECT_EQ(Es1ObjectNameMaps::Live<EObjectKind::kTexture>(11), 0u);
  ASSERT_EQ(Play(Es1Id::glDeleteBuffers, Names(1, {7})), 1u);
  EXPECT_EQ(Es1ObjectNameMaps::Live<EObjectKind::kBuffer>(7), kLive1);
}

TEST_F(Es1PlayOnFake, ShortDataIsPaddedOrRefused) {
  // glTexImage2D of 2x2 RGBA from 4 recorded bytes: the library reads 16.
  const RecordWriter tex = Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x10,
                                         {1, 2, 3, 4}, 4);
  u32 result = 0;
  std::string out = PlayPrinting(Es1Id::glTexImage2D, tex, &result);
  EXPECT_EQ(result, 1u);
  EXPECT_NE(out.find("zero-padded copy"), std::string::npos) << out;
  const std::string pixels = fake::BlockBytes(OnlyDraw("glTexImage2D"), "data");
  // The 4 recorded bytes come first and 12 zeros make up the 2 x 2 x 4 = 16 the library reads.
  EXPECT_EQ(pixels, std::string("\x01\x02\x03\x04", 4) + std::string(12, '\0'));

  fake_clear_log();
  RecordWriter light = Gl().Scalar(kEsGLenum, GL_LIGHT0).Scalar(kEsGLenum, GL_POSITION);
  // GL_POSITION takes four values and three are recorded. Unlike pixels, a short light vector is
  // not padded: the call is refused and never reaches the library.
  light.FloatArray(0x5000, 3, {0, 0, 1});
  out = PlayPrinting(Es1Id::glLightfv, light, &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("the library reads 4"), std::string::npos) << out;
  RecordWriter matrix = Gl().FloatBlock(0, {});
  out = PlayPrinting(Es1Id::glLoadMatrixf, matrix, &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("no recorded values"), std::string::npos) << out;
  EXPECT_TRUE(fake::Calls("glLightfv").empty());
  EXPECT_TRUE(fake::Calls("glLoadMatrixf").empty());

  // One recorded value of a name the library reads four of before it
  // refuses it on ES 1.1: it reads them from a zero-padded local.
  fake_clear_log();
  RecordWriter border = Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, GL_TEXTURE_BORDER_COLOR_OES);
  border.FloatArray(0x5000, 1, {0.5f});
  EXPECT_EQ(Play(Es1Id::glTexParameterfv, border), 1u);
  EXPECT_EQ(fake::BlockValues<float>(OnlyDraw("glTexParameterfv"), "values"), (std::vector<float>{0.5f, 0, 0, 0}));
}

TEST_F(Es1PlayOnFake, ReadPixelsWritesIntoAScratchBufferOfItsOwnSize) {
  auto read = [](i32 w, i32 h) {
    RecordWriter r = Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, w);
    r.SignedScalar(kEsGLsizei, h).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE);
    // The recorded block stays at 4 bytes whatever w and h ask for, so it can never serve as the
    // destination of a larger read.
    return r.DataBlock(0x10, {1, 2, 3, 4}).SignedScalar(kEsGLint, 4);
  };
  // 1024 bytes written over a 4-byte recorded block: clean under ASan.
  EXPECT_EQ(Play(Es1Id::glReadPixels, read(16, 16)), 1u);
  const FakeCall* call = OnlyDraw("glReadPixels");
  ASSERT_NE(call, nullptr);
  // Argument 6 is the destination pointer, which must point at real memory for the library to
  // write to.
  EXPECT_NE(call->args[6].u, 0u);
  fake_clear_log();
  u32 result = 9;
  // A negative width gives no buffer size at all, so the call is refused before it is made.
  const std::string out = PlayPrinting(Es1Id::glReadPixels, read(-1, 16), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("cannot be served"), std::string::npos) << out;
  EXPECT_TRUE(fake::Calls("glReadPixels").empty());
}

TEST_F(Es1PlayOnFake, ViewportIsRescaledByTheNextDrawOnly) {
  const std::vector<u8> three = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  // Window sizes are given as width and height, and framebuffer is the live binding, where 0
  // stands for the window. The first case halves both axes: x 10 * 400 / 800 = 5, y 20 * 240 / 480
  // = 10, and 800 x 480 becomes 400 x 240.
  struct ViewportCase {
    const char* what;
    i32 live[2];
    i32 recorded[2];
    i32 framebuffer;
    std::vector<i32> expected;  // empty: no rescale
  };
  const ViewportCase cases[] = {
      {"half the recorded window", {400, 240}, {800, 480}, 0, {5, 10, 400, 240}},
      {"an offscreen framebuffer", {400, 240}, {800, 480}, 3, {}},
      {"a recorded size of 0", {400, 240}, {0, 480}, 0, {}},
  };
  for (const ViewportCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_reset();
    i32 lw = c.live[0], lh = c.live[1], rw = c.recorded[0], rh = c.recorded[1];
    EGLDisplay display = EGL_NO_DISPLAY;
    SyncWindowGeometry(lw, lh, rw, rh, display);
    ClientArray(GL_VERTEX_ARRAY, 0x7100);
    const i32 viewport[4] = {10, 20, 800, 480};
    // These set what the fake answers when the viewport and the framebuffer binding are queried.
    fake_set_integers(GL_VIEWPORT, viewport, 4);
    fake_set_integers(GL_FRAMEBUFFER_BINDING_OES, &c.framebuffer, 1);
    ASSERT_EQ(Play(Es1Id::glViewport, Viewport(10, 20, 800, 480)), 1u);
    // Drops the replayed glViewport from the log, so any glViewport found later is a rescale
    // issued by a draw.
    fake_clear_log();
    ASSERT_EQ(Play(Es1Id::glDrawArrays, DrawArrays(0, 3, {{0x7100, three, 2}}, true)), 1u);
    ASSERT_EQ(Play(Es1Id::glDrawArrays, DrawArrays(0, 3, {{0x7100, three, 2}}, true)), 1u);
    const auto viewports = fake::Calls("glViewport");
    if (c.expected.empty()) {
      EXPECT_TRUE(viewports.empty());
      continue;
    }
    // The first draw uses up the pending viewport change. A second rescale would shrink the
    // viewport again.
    ASSERT_EQ(viewports.size(), 1u) << "the second draw does not rescale";
    for (int k = 0; k < 4; ++k) EXPECT_EQ(viewports[0]->args[k].i, c.expected[static_cast<size_t>(k)]);
  }
  i32 zero = 0, zero2 = 0, zero3 = 0, zero4 = 0;
  EGLDisplay display = EGL_NO_DISPLAY;
  // The window geometry is shared state that outlives this test. Sizes of 0 turn rescaling off for
  // the tests that run after it, as in the case of a recorded size of 0.
  SyncWindowGeometry(zero, zero2, zero3, zero4, display);
}

TEST_F(Es1PlayOnFake, ErrorsLeftPendingBeforeSomeCallsAreNotTheirs) {
  // glTexSubImage2D drops an error pending before it; glVertexPointer never
  // fails on a live error.
  fake_push_gl_error(GL_INVALID_OPERATION);
  // One RGBA pixel is 4 bytes, just what the block holds, so the data gives no reason to refuse
  // the call and the result depends on the pending error alone.
  RecordWriter sub = Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0);
  sub.SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1);
  sub.Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0x10, {1, 2, 3, 4});
  sub.SignedScalar(kEsGLint, 4);
  EXPECT_EQ(Play(Es1Id::glTexSubImage2D, sub), 1u);
  fake_push_gl_error(GL_INVALID_VALUE);
  fake_push_gl_error(GL_INVALID_VALUE);
  EXPECT_EQ(Play(Es1Id::glVertexPointer, SizedPointer(3, GL_FLOAT, 0x10)), 1u);
  // An ordinary call reports the library's error.
  fake_push_gl_error(GL_INVALID_ENUM);
  EXPECT_EQ(Play(Es1Id::glEnable, Enum(kNoSuchCap)), 0u);
  EXPECT_EQ(m_player.m_lastGlError, static_cast<u32>(GL_INVALID_ENUM));
}

}  // namespace
