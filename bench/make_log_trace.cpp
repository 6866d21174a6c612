// Writes a long ES 2.0 trace whose values cover every text form of the call
// log: special floats (NaN, infinities, negative zero, denormals, large
// values), negative and large integers, known and unknown enums, bit masks,
// vectors, matrices, arrays cut at the text limit, strings with tabs and
// newlines, data blocks and null pointers. Replaying it before and after a
// change to the log code and comparing the two logs shows any changed byte.
//   make_log_trace <out.qvt> [calls]
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

// Source of every random value in the trace. The same seed with the same sequence of draws gives
// the same values, so adding or removing a draw anywhere changes everything generated after it.
class CValues {
 public:
  explicit CValues(u32 seed) : m_random(seed) {}

  u32 Bits() { return static_cast<u32>(m_random()); }
  // Gives 0 to n - 1. n must not be 0, as the remainder would divide by zero.
  u32 Below(u32 n) { return Bits() % n; }

  // Cases 0 to 8 come up about once in twelve, and the plain values of the default about three
  // times in twelve.
  float Float() {
    switch (Below(12)) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return Below(2) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      case 2: return Below(2) ? -0.0f : 0.0f;
      // The mask keeps the sign and the 23 fraction bits and clears the exponent: 0x80000001 is
      // the smallest negative denormal.
      case 3: return std::bit_cast<float>(Bits() & 0x807FFFFFu);  // denormal or zero
      case 4: return std::bit_cast<float>(Bits());                 // any bit pattern
      case 5: return std::numeric_limits<float>::max() * (Below(2) ? 1.0f : -1.0f);
      // Reaches about 2.2e12 in size, 2^31 times 1024.
      case 6: return static_cast<float>(static_cast<i32>(Bits())) * 1024.0f;
      // Spans -1 to 1 in steps of about a millionth.
      case 7: return static_cast<float>(Below(2000001)) / 1000000.0f - 1.0f;
      // Gives 0, 0.0000005, 0.000001 or 0.0000015, so some values fall about halfway between two
      // six-digit texts.
      case 8: return 0.0000005f * static_cast<float>(Below(4));  // rounding at the sixth digit
      // Multiples of 1/64 between -156.25 and 156.25, which a float holds exactly.
      default: return static_cast<float>(static_cast<i32>(Bits() % 20001) - 10000) / 64.0f;
    }
  }
  std::vector<float> Floats(size_t n) {
    std::vector<float> out(n);
    for (float& f : out) f = Float();
    return out;
  }
  // One draw in five is any 32-bit value, one in five is the smallest or largest, and the rest lie
  // between -1000 and 1000.
  i64 Int() {
    switch (Below(5)) {
      case 0: return static_cast<i32>(Bits());
      case 1: return Below(2) ? std::numeric_limits<i32>::min() : std::numeric_limits<i32>::max();
      default: return static_cast<i64>(Below(2001)) - 1000;
    }
  }
  // Two times in three a small number below 100, otherwise any 32-bit value.
  u64 Uint() { return Below(3) ? Below(100) : Bits(); }
  // Known names most of the time, any value sometimes.
  u64 Enum() {
    static constexpr u32 kKnown[] = {GL_TEXTURE_2D, GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_DEPTH_TEST,
                                     GL_BLEND,      GL_FLOAT,        GL_UNSIGNED_BYTE,        GL_SRC_ALPHA,
                                     GL_BACK,       GL_LESS};
    // Three times in four a name from the table. Otherwise any value below 0x10000, which may
    // still happen to be a known enum.
    return Below(4) ? kKnown[Below(std::size(kKnown))] : Bits() % 0x10000;
  }
  std::string Text() {
    static const char* const kParts[] = {"uTint", "a\tb", "line\nnext", "cr\r", "", "x", "0123456789abcdefghijklmnop",
                                         "\t\t\t\t\t\t\t\t\t\t\t\t\t\t"};
    std::string s;
    // Joins zero to three parts, so the text can be empty and is at most 78 characters, three
    // times the 26-character part.
    for (u32 n = Below(4); n > 0; --n) s += kParts[Below(std::size(kParts))];
    return s;
  }
  // Null once in eight. Otherwise a multiple of 16 from 0x10000000 to 0x10FFFFF0. The address is
  // drawn apart from the data beside it, so a null pointer can come with a filled array.
  u64 Pointer() { return Below(8) == 0 ? 0 : 0x10000000u + (Bits() & 0xFFFFF0u); }

 private:
  std::mt19937 m_random;
};


}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out.qvt> [calls]\n", argv[0]);
    return 2;
  }
  // A count that isn't a number reads as 0 and gives a trace with no records.
  const long calls = argc > 2 ? std::atol(argv[2]) : 200000;
  // The seed is fixed, so two runs of the same program with the same count write the same calls.
  CValues v(20261226);
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter w(header);
  const SEglRecord swap = EglRecordBuilder(kCurrentVersion, Host64TypeSizes()).SwapBuffers(1, 0x20);
  // About one call in ten carries a GL error, one of the three consecutive codes from
  // GL_INVALID_ENUM: invalid enum, value or operation. The others record 0, no error.
  auto gl = [&] { return Es2Payload(v.Below(10) == 0 ? v.Below(3) + GL_INVALID_ENUM : 0); };
  for (long n = 0; n < calls; ++n) {
    // Fifteen GL cases and the swap are equally likely, so the default of 200,000 calls makes
    // about 12,500 frames of varying length.
    switch (v.Below(16)) {
      case 0:
        w.Record(Es2Id::glClearColor, gl().Float(kEsGLclampf, v.Float()).Float(kEsGLclampf, v.Float())
                                              .Float(kEsGLclampf, v.Float()).Float(kEsGLclampf, v.Float()).Payload());
        break;
      // Half the masks are the colour and depth bits, and half are any 32 bits, most of which have
      // no name in glClear.
      case 1: w.Record(Es2Id::glClear,
                       gl().Scalar(kEsGLbitfield, v.Below(2) ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : v.Bits())
                           .Payload()); break;
      case 2: w.Record(Es2Id::glBindBuffer,
                       gl().Scalar(kEsGLenum, v.Enum()).Scalar(kEsGLuint, v.Uint()).Payload()); break;
      case 3:
        w.Record(Es2Id::glBlendFunc,
                 gl().Scalar(kEsGLenum, v.Enum()).Scalar(kEsGLenum, v.Below(2) ? 1 : v.Enum()).Payload());
        break;
      case 4:
        w.Record(Es2Id::glViewport, gl().SignedScalar(kEsGLint, v.Int()).SignedScalar(kEsGLint, v.Int())
                                            .SignedScalar(kEsGLsizei, v.Int()).SignedScalar(kEsGLsizei, v.Int()).Payload());
        break;
      case 5: {
        // The count runs from 0 to 3 vectors, and four floats are drawn for each. At 0 the array
        // is empty though its pointer is usually not null.
        const u32 count = v.Below(4);
        w.Record(Es2Id::glUniform4fv, gl().SignedScalar(kEsGLint, v.Int()).SignedScalar(kEsGLsizei, count)
                                              .FloatArray(v.Pointer(), count, v.Floats(count * 4)).Payload());
        break;
      }
      case 6: {
        const u32 count = v.Below(3);
        // Transpose can be 2 here, so the log also shows a boolean that is neither 0 nor 1.
        w.Record(Es2Id::glUniformMatrix4fv, gl().SignedScalar(kEsGLint, v.Int()).SignedScalar(kEsGLsizei, count)
                                                    .Scalar(kEsGLboolean, v.Below(3)).FloatArray(v.Pointer(), count, v.Floats(count * 16))
                                                    .Payload());
        break;
      }
      case 7: {
        const u32 count = v.Below(3);
        w.Record(Es2Id::glUniformMatrix2fv, gl().SignedScalar(kEsGLint, v.Int()).SignedScalar(kEsGLsizei, count)
                                                    .Scalar(kEsGLboolean, 0).FloatArray(v.Pointer(), count, v.Floats(count * 4))
                                                    .Payload());
        break;
      }
      case 8: {
        const u32 count = v.Below(12);
        std::vector<u64> ints(count);
        // A negative value wraps in the unsigned 64-bit element, -1 becoming all ones, but its low
        // 32 bits are still the GLint -1.
        for (u64& i : ints) i = static_cast<u64>(v.Int());
        w.Record(Es2Id::glUniform1iv, gl().SignedScalar(kEsGLint, v.Int()).SignedScalar(kEsGLsizei, count)
                                              .Array(v.Pointer(), kEsGLint, count, ints).Payload());
        break;
      }
      case 9: {
        // Two blocks in three take a length from 0 to 63 and the rest are empty. The size argument
        // is read from the block, so the two agree.
        std::vector<u8> bytes(v.Below(3) ? v.Below(64) : 0, 0x5A);
        w.Record(Es2Id::glBufferData, gl().Scalar(kEsGLenum, v.Enum()).SignedScalar(kEsGLsizeiptr, bytes.size())
                                              .DataBlock(v.Pointer(), bytes).Scalar(kEsGLenum, v.Enum()).Payload());
        break;
      }
      case 10:
        w.Record(Es2Id::glVertexAttrib4fv,
                 gl().Scalar(kEsGLuint, v.Below(8)).FloatBlock(v.Pointer(), v.Floats(4)).Payload());
        break;
      case 11:
        w.Record(Es2Id::glGetUniformLocation, gl().SignedScalar(kEsGLint, v.Int()).Scalar(kEsGLuint, v.Uint())
                                                      .String(v.Pointer(), v.Text()).Payload());
        break;
      case 12:
        w.Record(Es2Id::glUniform4f, gl().SignedScalar(kEsGLint, v.Int()).Float(kEsGLfloat, v.Float())
                                             .Float(kEsGLfloat, v.Float()).Float(kEsGLfloat, v.Float())
                                             .Float(kEsGLfloat, v.Float()).Payload());
        break;
      case 13:
        // Four kinds of boolean in one line: 0 to 2, a fixed 1, a fixed 0 and any byte.
        w.Record(Es2Id::glColorMask, gl().Scalar(kEsGLboolean, v.Below(3)).Scalar(kEsGLboolean, 1)
                                             .Scalar(kEsGLboolean, 0).Scalar(kEsGLboolean, v.Bits() & 0xFF).Payload());
        break;
      case 14: {
        const u32 count = v.Below(6);
        std::vector<u64> names(count);
        for (u64& i : names) i = v.Uint();
        w.Record(Es2Id::glDeleteBuffers,
                 gl().SignedScalar(kEsGLsizei, count).Array(v.Pointer(), kEsGLuint, count, names).Payload());
        break;
      }
      default: w.Record(swap.id, swap.payload); break;
    }
  }
  // The exit status tells a script the outcome: 0 written, 1 when the file couldn't be written,
  // and 2 above for missing arguments.
  return w.WriteFile(argv[1]) ? 0 : 1;
}
