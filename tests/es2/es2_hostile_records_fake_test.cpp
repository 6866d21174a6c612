// Records built to make the library touch memory the player does not own,
// or to spin on one recorded count: each is refused or padded before the
// call, with its line (or has the array it cannot feed turned off for the
// draw), and the fake shows what it was asked to read.
#include <gtest/gtest.h>

// The ES 3.x names that Mesa's answer to an ES 2.0 context request reads.
#include <GLES3/gl32.h>

#include <functional>
#include <string>
#include <vector>

#include "support/hostile_records.h"
#include "tests/es2/es2_play_fixture.h"

namespace {

using namespace qv::test;

// Plays records with extreme or inconsistent values through the fake library and checks the
// result, the printed line and the arguments of the live call. Run drives tables of cases: it
// clears the log, runs the case's setUp, plays the record, compares the outcome and then resets
// the fake. The helpers build the records and the state that a case needs, such as client arrays
// and filled buffers. A draw is judged by the largest vertex it reads against the bytes recorded
// or held, so many cases come in pairs, one just inside the limit and one beyond it.
constexpr i32 kHugeCount = 0x7FFFFFFF;  // the largest a record's count holds

class Es2HostileRecords : public Es2PlayOnFake {
 protected:
  // The attribute limit is set before the program is made, so that everything played later meets a
  // library with eight attributes.
  void SetUp() override {
    Es2PlayOnFake::SetUp();
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
    MakeProgram();
  }
  template <class Id>
  void Do(Id id, const RecordWriter& w) {
    ASSERT_EQ(Play(id, w), 1u) << id;
  }
  // A client array at recorded index, pointed at an address of the recording.
  void ClientArray(u32 index, u64 address = 0x7000, i32 size = 2) {
    // With no buffer bound to GL_ARRAY_BUFFER the pointer is a client address, not a buffer
    // offset. The default size of 2 floats makes 8 bytes a vertex, so three vertices fill the
    // 24-byte block that the cases record.
    Do(Es2Id::glEnableVertexAttribArray, Uint(index));
    Do(Es2Id::glVertexAttribPointer, AttribPointer(index, address, size));
  }
  // glBufferData of bytes to the buffer bound at target.
  void BufferWith(u32 target, const std::vector<u8>& bytes, u32 recordedName = 12) {
    // The buffer stays bound at target afterwards. The indexed draws rely on this for their
    // element buffer, while cases with a vertex buffer bind 0 themselves.
    Do(Es2Id::glBindBuffer, Bind(target, recordedName));
    Do(Es2Id::glBufferData, Es2BufferData(target, bytes, GL_STATIC_DRAW));
  }
  // A call the library refuses.
  template <class Id>
  void Refused(Id id, const RecordWriter& w) {
    // The refusal prints a line that no case looks at; capturing it keeps it out of the test
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play(id, w), 0u) << id;
    testing::internal::GetCapturedStdout();
  }

  // Each case after the calls of its setUp; none of `refusable` is made but
  // the case's live call.
  void Run(const std::vector<SHostileRecord<GlesId>>& cases, std::initializer_list<const char*> refusable) {
    for (const SHostileRecord<GlesId>& c : cases) {
      SCOPED_TRACE(c.what);
      // The log is cleared before setUp and not after it, so the calls of the set-up are still in
      // the log when a case's check looks through it.
      fake_clear_log();
      if (c.setUp) c.setUp();
      // Neither 0 nor 1, the two results the tables expect, so a result that was not written
      // cannot pass for either.
      u32 result = 7;
      const std::string out = PlayPrinting(c.id, c.record, &result);
      ExpectHostileOutcome(c, result, out, refusable);
      // Every case starts from a library without buffers, arrays or unpack
      // state, and recorded index 0 at live 0.
      ObjectNameMaps::SetAttribLocation(ObjectNameMaps::FindProgram(3)->liveName, 0, -1);
      fake_reset();
      // The limit from SetUp is set again after the reset, so that the next case meets the same
      // eight attributes.
      const int32_t attribs = 8;
      fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
    }
  }
  // glCopyBufferSubData of size bytes from offset 0 to offset 0.
  static RecordWriter CopyBufferSubData(u32 readTarget, u32 writeTarget, i64 size) {
    return Gl().Scalar(kEsGLenum, readTarget).Scalar(kEsGLenum, writeTarget).SignedScalar(kEsGLintptr, 0)
        .SignedScalar(kEsGLintptr, 0).SignedScalar(kEsGLsizeiptr, size);
  }
  // The offset is fixed at 0, so a length of 6 covers all three 16-bit indices of the buffers used
  // here.
  static RecordWriter MapBufferRange(u32 target, i64 length, u32 access) {
    return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLintptr, 0).SignedScalar(kEsGLsizeiptr, length)
        .Scalar(kEsGLbitfield, access);
  }

  static RecordWriter PixelStore(u32 pname, i32 value) {
    return Gl().Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, value);
  }
  static RecordWriter TexParameterfv(u32 pname, const std::vector<float>& values) {
    // The recorded count follows the vector, so a case can record fewer values than the parameter
    // reads.
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname)
        .FloatArray(0x7000, static_cast<u32>(values.size()), values);
  }
  // The pixel bytes are independent of the size, which lets a case record fewer than the library
  // would read. Tightly packed RGBA bytes need width x height x 4, so 4 x 2 takes 32.
  static RecordWriter TexSubImage2D(i32 width, i32 height, const std::vector<u8>& pixels) {
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
        .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height)
        .Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0x8000, pixels)
        .SignedScalar(kEsGLint, 4);
  }
};

TEST_F(Es2HostileRecords, EachIsRefusedOrPaddedWithItsLineAndTheLibraryReadsOnlyWhatThePlayerOwns) {
  const std::vector<u8> three = Floats({1, 1, 2, 2, 3, 3});  // three vertices of a size-2 array
  // A row gives its title, set-up, call id and record, then the expected result, the text of the
  // printed line, the live call made or kRefused, and a check on that call.
  Run({
      {"negative first", [&] { ClientArray(2); }, Es2Id::glDrawArrays,
       Es2DrawArrays(GL_TRIANGLES, -4, 3, {{0x7000, three, 2}}, true),
       0, "glDrawArrays: first is -4; not drawn", kRefused, nullptr},
      {"a live location no recorded index maps to",
       [&] {
         ClientArray(0);  // live 0 before the program's table has index 0
         // The query was recorded as 0 and the fake now answers 5, so recorded index 0 moves to
         // live 5. The array enabled first stays on at live 0, where no recorded index leads any
         // more.
         fake_set_location("aPos", 5);
         Do(Es2Id::glGetAttribLocation, Location(0, 3, "aPos"));  // recorded 0 now lives at 5
         ClientArray(0);
       },
       Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {{0x7000, three, 0}}, true), 1, "", "glDrawArrays",
       [&](const FakeCall* draw) {
         // Off for the draw, on again after it; live 5 gets the block.
         EXPECT_EQ(fake_call_block(draw, "array 0"), nullptr);
         EXPECT_EQ(fake::BlockBytes(draw, "array 5"), std::string(three.begin(), three.end()));
         EXPECT_EQ(Last("glDisableVertexAttribArray")->args[0].u, 0u);
         // The set-up's last enable went to live 5, so a last enable of 0 must come from replaying
         // the draw.
         EXPECT_EQ(Last("glEnableVertexAttribArray")->args[0].u, 0u);
       }},
      {"a live location no recorded index maps to, on an instanced draw",
       [&] {
         ClientArray(0);  // live 0, which no recorded index reaches once recorded 0 lives at 5
         fake_set_location("aPos", 5);
         Do(Es2Id::glGetAttribLocation, Location(0, 3, "aPos"));
       },
       Es3Id::glDrawArraysInstanced, Gl().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLint, 0)
                                 .SignedScalar(kEsGLsizei, 3).SignedScalar(kEsGLsizei, 2),
       1, "", "glDrawArraysInstanced",
       [&](const FakeCall* draw) {
         // The null check comes first because the next line reads the call's arguments.
         ASSERT_NE(Last("glDisableVertexAttribArray"), nullptr);
         EXPECT_EQ(Last("glDisableVertexAttribArray")->args[0].u, 0u);
         // On again after the draw.
         bool drawn = false, enabled = false;
         // Here the set-up itself enabled live 0, so the last enable in the log proves nothing.
         // The walk counts an enable of 0 only once it has passed the draw, which it recognises by
         // its address in the log.
         for (size_t i = 0; i < fake_call_count(); ++i) {
           const FakeCall* call = fake_call(i);
           if (call == draw) drawn = true;
           if (drawn && std::string(call->name) == "glEnableVertexAttribArray" && call->args[0].u == 0) enabled = true;
         }
         EXPECT_TRUE(enabled);
       }},
      {"an index in the element buffer past the block",
       [&] {
         // The largest index is 9, so the draw reads vertices 0 to 9: 10 x 8 = 80 bytes against
         // the 24 recorded.
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 9}));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 0,
       "the recorded block for attribute 2 holds 24 bytes, the draw reads 80", kRefused, nullptr},
      {"indices in the element buffer within the block",
       [&] {
         // The largest index is 2, so the draw reads 3 x 8 = 24 bytes, exactly the block.
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2}));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 1,
       "", "glDrawElements",
       [&](const FakeCall* draw) {
         EXPECT_EQ(fake::BlockBytes(draw, "array 2"), std::string(three.begin(), three.end()));
       }},
      // The player's copy of an element buffer follows what the ES 3.0 calls
      // do to the buffer, or is dropped. The fake starts its live names
      // again each case: every buffer here has a recorded name of its own.
      {"indices copied in from an element buffer, one past the block",
       [&] {
         // Buffer 22 is the one drawn from and starts with indices inside the block. The copy
         // brings index 9 over from buffer 21, which was filled through the element target, so the
         // player has its bytes and can work out the 80.
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 9}), 21);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2}), 22);
         Do(Es2Id::glBindBuffer, Bind(GL_COPY_READ_BUFFER, 21));
         Do(Es3Id::glCopyBufferSubData, CopyBufferSubData(GL_COPY_READ_BUFFER, GL_ELEMENT_ARRAY_BUFFER, 6));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 0,
       "the recorded block for attribute 2 holds 24 bytes, the draw reads 80", kRefused, nullptr},
      {"indices copied in from a buffer whose bytes the player does not hold",
       [&] {
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2}), 23);
         // This buffer is filled through the copy target alone, and the player keeps no bytes for
         // it. After the copy the old 0, 1, 2 no longer describes the element buffer, so the draw
         // is refused instead of being measured by it.
         BufferWith(GL_COPY_READ_BUFFER, Shorts({0, 1, 9}), 24);
         Do(Es3Id::glCopyBufferSubData, CopyBufferSubData(GL_COPY_READ_BUFFER, GL_ELEMENT_ARRAY_BUFFER, 6));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 0,
       "the indices in the element buffer are not known", kRefused, nullptr},
      {"indices an invalidating map left undefined",
       [&] {
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2}), 25);
         // GL_MAP_INVALIDATE_BUFFER_BIT makes the whole content undefined, so the indices uploaded
         // before cannot be relied on even though no new ones were recorded.
         Do(Es3Id::glMapBufferRange,
            MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 6, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
         Do(Es3Id::glUnmapBuffer, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 0,
       "the indices in the element buffer are not known", kRefused, nullptr},
      {"indices a map that keeps the contents left as they were",
       [&] {
         ClientArray(2);
         BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2}), 26);
         // The same map without the invalidate bit preserves the content, so the player's copy
         // stays valid and the draw goes ahead.
         Do(Es3Id::glMapBufferRange, MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 6, GL_MAP_WRITE_BIT));
         Do(Es3Id::glUnmapBuffer, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER));
       },
       Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true), 1,
       "", "glDrawElements",
       [&](const FakeCall* draw) {
         EXPECT_EQ(fake::BlockBytes(draw, "array 2"), std::string(three.begin(), three.end()));
       }},
      {"a huge count from a 36-byte vertex buffer",
       [&] {
         // 36 bytes are three vertices of three floats, 12 bytes each. The huge count needs
         // 2147483647 x 12 = 25769803764 bytes, a product that no longer fits in 32 bits, so the
         // expected line also checks the width of the arithmetic.
         BufferWith(GL_ARRAY_BUFFER, std::vector<u8>(36, 0));
         Do(Es2Id::glEnableVertexAttribArray, Uint(1));
         Do(Es2Id::glVertexAttribPointer,
            Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).Scalar(kEsGLboolean, 0)
                .SignedScalar(kEsGLsizei, 0).Pointer(0));
         // The attribute took the buffer when its pointer was set, so unbinding the target does
         // not detach it.
         Do(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 0));
       },
       Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, kHugeCount, {}, true), 0,
       "the buffer of attribute 1 holds 36 bytes, the draw reads 25769803764; not drawn", kRefused, nullptr},
      {"a huge count without an enabled array", nullptr, Es2Id::glDrawArrays,
       Es2DrawArrays(GL_POINTS, 0, kHugeCount, {}, true), 1,
       "2147483647 vertices without an enabled array; drawn as 65536",
       "glDrawArrays", [](const FakeCall* draw) { EXPECT_EQ(draw->args[2].i, 65536); }},
      {"a huge count from a 6-byte element buffer",
       [&] { BufferWith(GL_ELEMENT_ARRAY_BUFFER, Shorts({0, 1, 2})); }, Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, kHugeCount, GL_UNSIGNED_SHORT, 0, {}, 0, {}, true), 0,
       "the element buffer holds 6 bytes, the draw reads 4294967294; not drawn", kRefused, nullptr},
      {"row length and skips",
       [&] {
         // Row length 8 makes a source row 8 x 4 = 32 bytes although the upload is 4 pixels wide.
         // The read is 32 skipped, 8 skipped, 32 for the first row and 16 for the last: 88.
         Do(Es2Id::glPixelStorei, PixelStore(GL_UNPACK_ROW_LENGTH, 8));
         Do(Es2Id::glPixelStorei, PixelStore(GL_UNPACK_SKIP_ROWS, 1));
         Do(Es2Id::glPixelStorei, PixelStore(GL_UNPACK_SKIP_PIXELS, 2));
       },
       Es2Id::glTexSubImage2D, TexSubImage2D(4, 2, std::vector<u8>(32, 7)), 1,
       // one skipped 32-byte row, 2 skipped pixels, a full row and 4 pixels
       "the recorded block holds 32 bytes, the library reads 88; replayed from a zero-padded copy",
       "glTexSubImage2D",
       [](const FakeCall* upload) {
         // The 32 recorded bytes come first and 56 zeros fill the copy up to 88.
         EXPECT_EQ(fake::BlockBytes(upload, "data"), std::string(32, '\x07') + std::string(56, '\0'));
       }},
      {"a level beyond the size limit, without pixels", nullptr, Es2Id::glTexImage2D,
       Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1 << 25, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {}, 4), 0,
       "glTexImage2D: 33554432 x 1 is larger than the library's limit of 32768; not replayed", kRefused, nullptr},
      {"a cube face beyond its own limit",
       [] {
         // The cube limit is set below the 32768 that the previous case meets, so a face of 4096
         // passes the general limit and fails its own.
         const int32_t limit = 2048;
         fake_set_integers(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &limit, 1);
       },
       Es2Id::glTexImage2D,
       Es2TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGBA, 4096, 4096, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {}, 4),
       0, "4096 x 4096 is larger than the library's limit of 2048", kRefused, nullptr},
      {"a size whose bytes overflow a signed count", nullptr, Es2Id::glTexSubImage2D,
       TexSubImage2D(kHugeCount, kHugeCount, {1, 2, 3, 4}), 0,
       "the recorded block holds 4 bytes, the library would read",
       kRefused, nullptr},
      {"a border colour of one value", nullptr, Es2Id::glTexParameterfv,
       TexParameterfv(GL_TEXTURE_BORDER_COLOR, {1}), 0,
       "glTexParameterfv: 0x1004 reads 4 values, 1 were recorded; not replayed", kRefused, nullptr},
      {"a border colour of four values", nullptr, Es2Id::glTexParameterfv,
       TexParameterfv(GL_TEXTURE_BORDER_COLOR, {1, 2, 3, 4}), 1, "",
       "glTexParameterfv",
       [](const FakeCall* call) {
         EXPECT_EQ(fake::BlockValues<float>(call, "values"), (std::vector<float>{1, 2, 3, 4}));
       }},
      {"a query that writes three values", nullptr, Es2Id::glGetProgramiv,
       Gl().Scalar(kEsGLuint, 3).Scalar(kEsGLenum, GL_COMPUTE_WORK_GROUP_SIZE).Array(0x7000, kEsGLint, 1, {0}), 1, "",
       "glGetProgramiv", [](const FakeCall* call) { EXPECT_EQ(call->args[1].u, u64{GL_COMPUTE_WORK_GROUP_SIZE}); }},
      },
      {"glDrawArrays", "glDrawElements", "glTexImage2D", "glTexSubImage2D", "glTexParameterfv"});
}

// The player's copy of an element buffer, which an ES 2.0 draw takes its
// largest index from, follows only the writes the library took: the live
// buffer holds index 9, and each case tries to leave the copy with 0, 1, 2
// beside a block of three vertices.
TEST_F(Es2HostileRecords, ElementBufferCopiesFollowOnlyTheWritesTheLibraryTook) {
  const std::vector<u8> three = Floats({1, 1, 2, 2, 3, 3});
  // The two differ in the third index alone. With 2 the draw fits the block of three vertices,
  // with 9 it reads ten, so believing the wrong copy would let the draw read past the block.
  const std::vector<u8> small = Shorts({0, 1, 2}), large = Shorts({0, 1, 9});
  const RecordWriter draw =
      Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, three, 2}}, true);
  // The refused cases expect this line and not the one about 80 bytes: when a write is in doubt
  // the copy is dropped, neither updated nor kept as it was.
  const char* kUnknown = "glDrawElements: the indices in the element buffer are not known";
  // There is no invalidate bit, so the map by itself leaves the copy in place, and a refusal in
  // the cases that use it comes from the write made while mapped.
  const RecordWriter mapForWriting = MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 6, GL_MAP_WRITE_BIT);
  const RecordWriter unmap = Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER);
  // The client array and the element buffer of recorded name, holding index 9.
  const auto scene = [&](u32 name) {
    // Cases pass a different name each, since the fake begins its live names again after every
    // reset.
    ClientArray(2);
    BufferWith(GL_ELEMENT_ARRAY_BUFFER, large, name);
  };
  Run({
          {"an upload of a usage the library does not know",
           [&] {
             scene(51);
             // 0x1234 is no buffer usage, so the library rejects the upload and keeps index 9;
             // taking over the recorded bytes would leave the copy at 0, 1, 2.
             Refused(Es2Id::glBufferData, Es2BufferData(GL_ELEMENT_ARRAY_BUFFER, small, 0x1234));
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"a write into the mapped buffer",
           [&] {
             scene(52);
             Do(Es3Id::glMapBufferRange, mapForWriting);
             // The library rejects a sub-upload while the buffer is mapped, so the map has to come
             // before it and the unmap before the draw.
             Refused(Es2Id::glBufferSubData, Es2BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, small));
             Do(Es3Id::glUnmapBuffer, unmap);
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"a copy into the mapped buffer",
           [&] {
             // The source is filled first through the element target, so that its bytes are held;
             // scene then binds buffer 54 there, leaving that one as the draw's index buffer.
             BufferWith(GL_ELEMENT_ARRAY_BUFFER, small, 53);
             scene(54);
             Do(Es2Id::glBindBuffer, Bind(GL_COPY_READ_BUFFER, 53));
             Do(Es3Id::glMapBufferRange, mapForWriting);
             Refused(Es3Id::glCopyBufferSubData, CopyBufferSubData(GL_COPY_READ_BUFFER, GL_ELEMENT_ARRAY_BUFFER, 6));
             Do(Es3Id::glUnmapBuffer, unmap);
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"an unmap that reports the contents lost",
           [&] {
             scene(58);
             Do(Es3Id::glMapBufferRange, MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 6, GL_MAP_READ_BIT));
             // The queued answer has to be in place before the unmap is played. GL_FALSE from
             // glUnmapBuffer means that the content became undefined, and that holds even for this
             // map, which was for reading.
             fake_push_result("glUnmapBuffer", GL_FALSE);
             Do(Es3Id::glUnmapBuffer, unmap);
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          // The library took this one, but the player cannot tell.
          {"a write after an error an earlier call left pending",
           [&] {
             scene(55);
             // The error is queued before the upload, so the player finds it when it checks the
             // upload and cannot tell which call raised it.
             fake_push_gl_error(GL_INVALID_ENUM);
             Refused(Es2Id::glBufferSubData, Es2BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, small));
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"a transform feedback result the recording wrote into the buffer",
           [&] {
             ClientArray(2);
             BufferWith(GL_ELEMENT_ARRAY_BUFFER, small, 57);
             Do(Es2Id::glBindBuffer, Bind(GL_TRANSFORM_FEEDBACK_BUFFER, 57));
             // The record carries the bytes captured into buffer 57, here with index 9, while the
             // player's copy still comes from the upload of 0, 1, 2.
             Do(Es3Id::glEndTransformFeedback, Gl().DataBlock(0x9000, large));
           },
           Es2Id::glDrawElements, draw, 0, kUnknown, kRefused, nullptr},
          {"a write the library took",
           [&] {
             scene(56);
             // Byte offset 4 is the third 16-bit index, so 9 becomes 2 and the copy reads 0, 1, 2.
             // A partial write that succeeds updates the copy without making it unknown.
             Do(Es2Id::glBufferSubData, Es2BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 4, Shorts({2})));
           },
           Es2Id::glDrawElements, draw, 1, "", "glDrawElements",
           [&](const FakeCall* made) {
             EXPECT_EQ(fake::BlockBytes(made, "array 2"), std::string(three.begin(), three.end()));
           }},
      },
      {"glDrawElements"});
}

// The instanced draws read their enabled buffers as glDrawArrays does, and
// without an enabled array draw no more vertices than it would.
TEST_F(Es2HostileRecords, InstancedDrawsAreHeldToTheirBuffersAndCappedWithoutArrays) {
  // Attribute 1 from a buffer of three vertices of three floats.
  const auto bufferArray = [&](u32 divisor) {
    // The returned set-up runs later, inside Run, when the outer call is over. It therefore holds
    // divisor by value; a reference to it would dangle.
    return [this, divisor] {
      BufferWith(GL_ARRAY_BUFFER, std::vector<u8>(36, 0));
      Do(Es2Id::glEnableVertexAttribArray, Uint(1));
      Do(Es2Id::glVertexAttribPointer,
         Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).Scalar(kEsGLboolean, 0)
             .SignedScalar(kEsGLsizei, 0).Pointer(0));
      // With divisor 0 the attribute advances per vertex, which is the default, so the call is
      // made for other values alone.
      if (divisor) Do(Es3Id::glVertexAttribDivisor, Pair(1, divisor));
      Do(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 0));
    };
  };
  // The argument positions are parameters because the two calls differ: count and instances are
  // arguments 2 and 3 of glDrawArraysInstanced, but 1 and 4 of glDrawElementsInstanced.
  const auto drawn = [](i64 count, i64 instances, int countArg, int instancesArg) {
    return [=](const FakeCall* draw) {
      EXPECT_EQ(draw->args[countArg].i, count);
      EXPECT_EQ(draw->args[instancesArg].i, instances);
    };
  };
  // With a buffer, first 1 and count 3 reach vertex 3 and read 4 x 12 = 48 bytes; with divisor 1,
  // four instances read four rows, also 48. Without an array the product is held to 65536: 1000
  // vertices allow 65536 / 1000 = 65 instances, 3 allow 21845, and a huge count is itself cut to
  // 65536 with one instance.
  Run({
          {"a huge count from a 36-byte vertex buffer", bufferArray(0), Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(0, kHugeCount, 2), 0,
           "glDrawArraysInstanced: the buffer of attribute 1 holds 36 bytes, the draw reads 25769803764; not drawn",
           kRefused, nullptr},
          {"first + count one past the vertex buffer", bufferArray(0), Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(1, 3, 2), 0,
           "glDrawArraysInstanced: the buffer of attribute 1 holds 36 bytes, the draw reads 48; not drawn", kRefused,
           nullptr},
          {"first + count within the vertex buffer", bufferArray(0), Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(0, 3, 2), 1, "", "glDrawArraysInstanced", drawn(3, 2, 2, 3)},
          {"an instanced array of three rows drawn four times", bufferArray(1), Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(0, 3, 4), 0,
           "glDrawArraysInstanced: the buffer of attribute 1 holds 36 bytes, the draw reads 48; not drawn", kRefused,
           nullptr},
          {"a negative first", bufferArray(0), Es3Id::glDrawArraysInstanced, Es3DrawArraysInstanced(-4, 3, 2), 0,
           "glDrawArraysInstanced: first is -4; not drawn", kRefused, nullptr},
          {"huge counts without an enabled array", nullptr, Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(0, kHugeCount, kHugeCount), 1,
           "glDrawArraysInstanced: 2147483647 vertices x 2147483647 instances without an enabled array; drawn as "
           "65536 x 1",
           "glDrawArraysInstanced", drawn(65536, 1, 2, 3)},
          {"vertices times instances past the cap without an enabled array", nullptr, Es3Id::glDrawArraysInstanced,
           Es3DrawArraysInstanced(0, 1000, 1000), 1,
           "glDrawArraysInstanced: 1000 vertices x 1000 instances without an enabled array; drawn as 1000 x 65",
           "glDrawArraysInstanced", drawn(1000, 65, 2, 3)},
          {"huge instances of three indices without an enabled array", nullptr, Es3Id::glDrawElementsInstanced,
           Es3DrawElementsInstanced(3, kHugeCount, Shorts({0, 1, 2}), 0, {}), 1,
           "glDrawElementsInstanced: 3 vertices x 2147483647 instances without an enabled array; drawn as 3 x 21845",
           "glDrawElementsInstanced", drawn(3, 21845, 1, 4)},
      },
      {"glDrawArraysInstanced", "glDrawElementsInstanced"});
}

TEST_F(Es2HostileRecords, NoRecordedAddressReachesTheLibraryAndNoBlockStaysPointedAtAfterADraw) {
  const std::vector<u8> three = Floats({1, 1, 2, 2, 3, 3});
  ClientArray(2, 0x7000);
  // The recorded 0x7000 belongs to the recording's address space, so the library is given null
  // until a draw supplies a block.
  EXPECT_EQ(Last("glVertexAttribPointer")->args[5].u, 0u);
  ASSERT_EQ(Play(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {{0x7000, three, 2}}, true)), 1u);
  const auto pointers = fake::Calls("glVertexAttribPointer");
  // One call comes from the set-up, one points attribute 2 at the draw's block, and one takes it
  // away again, so that the attribute does not keep pointing at a block that belonged to the draw.
  ASSERT_EQ(pointers.size(), 3u);
  EXPECT_NE(pointers[1]->args[5].u, 0u) << "the draw's block";
  EXPECT_EQ(pointers[2]->args[5].u, 0u) << "released after the draw";
  EXPECT_EQ(pointers[2]->args[0].u, 2u);
  // A recorded null client array is not pointed at a block, nor drawn from.
  ClientArray(3, 0);
  testing::internal::CaptureStdout();
  const u32 result = Play(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {{0x7000, three}}, false), 13);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("an enabled client-side array has no recorded vertex data"), std::string::npos) << out;
  // The one call in the log is the first draw; the refused one added none.
  EXPECT_EQ(fake::Calls("glDrawArrays").size(), 1u);
}

}  // namespace
