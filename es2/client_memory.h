#pragma once
// The one rule for client memory, and the sizes it is made of.
//
// Every call whose arguments make the library read or write client memory
// works out, from those arguments and the live state that shapes the access,
// what the library will touch, and never hands it less: a short block is
// padded or the call is refused with a line that says why. A trace is
// outside input; a driver trusts its caller.
//
// Replay of every family, the trackers and the restores size through these
// functions, so a restore hands the library what replay would. Nothing here
// knows the player or a host holder: live state is asked of the library's own
// entry points, passed in. The client-side vertex arrays of the ES 2.0 and
// ES 3.0 draws are es2/client_arrays.h.
#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/types.h"

namespace qv::client {

// ---- Sizes that saturate ----

// u64 sizes that stop at the largest value instead of wrapping: counts from
// a record reach 2^31 each, and a saturated size is always refused.
inline u64 SaturatingAdd(u64 a, u64 b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
inline u64 SaturatingMul(u64 a, u64 b) { return (a != 0 && b > UINT64_MAX / a) ? UINT64_MAX : a * b; }
// A recorded count or side; a negative one counts as none.
inline u64 NonNegative(i64 v) { return v > 0 ? static_cast<u64>(v) : 0; }

// ---- Limits ----

// A padded copy (or a scratch buffer a call writes into) larger than this is
// a damaged record, not an upload.
inline constexpr u64 kMostPaddedBytes = u64{256} << 20;
// The largest texture size limit drivers have: a library that answers none,
// or more, is held to it.
inline constexpr GLint kLargestTextureLimit = 32768;
// False for a level with a side past kLargestTextureLimit: the replay holds
// levels to the live limit, which is no larger, so no tracker keeps one.
inline bool WithinLargestTextureLimit(i64 width, i64 height, i64 depth) {
  return width <= kLargestTextureLimit && height <= kLargestTextureLimit && depth <= kLargestTextureLimit;
}
// Drivers have 16 to 32 vertex attributes; a wild answer must not size the
// walk over them.
inline constexpr GLint kMostVertexAttribs = 256;
// Vertices drawn when no array is enabled: they are all alike, so more of
// them only cost time.
inline constexpr GLsizei kMostVerticesWithoutArrays = 1 << 16;
// Parameter vectors whose length comes from the parameter name: the library
// reads at most this many values.
inline constexpr u32 kMostNamedValues = 4;

// ---- The pixel table ----

// Bytes of one pixel of format/type; 0 when either is no pixel format or
// type. A packed type is the whole pixel, whatever the format.
u32 PixelBytes(GLenum format, GLenum type);
// The same with an unknown pair counted as the widest pixel, 16 bytes, so
// that a size made from it is never short.
u32 PixelBytesOrWidest(GLenum format, GLenum type);

// ---- Image sizes ----

// The pixel-store state an image is read by. ES 1.1 and ES 2.0 have the
// alignment alone; so does the pack state of glReadPixels.
struct SPixelUnpack {
  i32 alignment = 4;
  i32 rowLength = 0, skipRows = 0, skipPixels = 0;
  i32 imageHeight = 0, skipImages = 0;
};
inline SPixelUnpack AlignmentOnly(i32 alignment) {
  SPixelUnpack unpack;
  unpack.alignment = alignment;
  return unpack;
}

// A row of `pixels` pixels of pixelBytes each, padded to the alignment
// (1 or less: not padded).
u64 RowBytes(u64 pixels, u64 pixelBytes, i32 alignment);
// Bytes the library reads for a width x height x depth image of format/type
// by the unpack state (an alignment of 0 or less counts 4): the last row ends
// at its last pixel. 0 for an empty or negative size; unknown pairs count the
// widest pixel.
u64 ImageBytes(i32 width, i32 height, i32 depth, GLenum format, GLenum type, const SPixelUnpack& unpack);
// Bytes of a level kept whole, as the trackers store it: height x depth rows,
// each padded to the alignment (1 or less: not padded). A border widens width
// and height, not depth; a negative side counts as none.
u64 LevelBytes(i64 width, i64 height, i64 depth, u64 pixelBytes, i32 alignment, i32 border = 0);
// The bytes the ES 2.0 / ES 3.0 trackers keep of a level of format/type:
// LevelBytes with unknown pairs counted the widest pixel; 0 for an empty
// size or a side past kLargestTextureLimit.
u64 TrackedLevelBytes(GLenum format, GLenum type, i64 width, i64 height, i64 depth, i32 alignment);

// ---- The live pixel-store state ----

using TGetIntegerv = void (*)(GLenum, GLint*);
using TGetString = const GLubyte* (*)(GLenum);

// The live GL_UNPACK_ALIGNMENT or GL_PACK_ALIGNMENT; a value no library
// takes counts 4.
i32 LiveAlignment(TGetIntegerv get, GLenum pname);
// True for the GL_VERSION of OpenGL ES 3.0 or later ("OpenGL ES N.M ...").
bool VersionIsEs3(const GLubyte* version);
// The unpack state the live library reads pixels by: the alignment, and from
// ES 3.0 on the row length, image height and skips (an ES 2.0 library would
// answer each with an error).
SPixelUnpack LiveUnpack(TGetIntegerv get, TGetString getString);

// ---- Texture limits ----

// A live size limit (GL_MAX_TEXTURE_SIZE ...), at most kLargestTextureLimit.
GLint LiveTextureLimit(TGetIntegerv get, GLenum name);
// False, printed, when a level of width x height for target is larger than
// the live GL_MAX_TEXTURE_SIZE (GL_MAX_CUBE_MAP_TEXTURE_SIZE for a cube face):
// some drivers abort the process on such a size, even without pixels.
bool TextureSizeAllowed(TGetIntegerv get, const char* apiName, GLenum target, GLint width, GLint height);
// The same for a volume or 2D-array level of width x height x depth
// (GL_MAX_3D_TEXTURE_SIZE; GL_MAX_TEXTURE_SIZE and GL_MAX_ARRAY_TEXTURE_LAYERS
// for a 2D array).
bool VolumeSizeAllowed(TGetIntegerv get, const char* apiName, GLenum target, GLint width, GLint height,
                       GLint depth);

// ---- Padded uploads ----

// A byte count for SUpload: sizes past the signed range are refused there.
inline i64 NeededBytes(u64 bytes) { return bytes > u64{INT64_MAX} ? INT64_MAX : static_cast<i64>(bytes); }

// Whether an upload of `needed` bytes from a recorded block (null: none)
// holding `held` is made: no block is read, the block holds them, or its
// zero-padded copy stays within kMostPaddedBytes. The trackers keep nothing
// the replay refuses.
inline bool UploadTaken(const u8* data, u64 held, u64 needed) {
  return !data || needed <= held || needed <= kMostPaddedBytes;
}

// What an upload hands the library from a recorded block that must hold
// `needed` bytes: the block itself when it holds them (or none are needed),
// else a zero-padded copy, with the warning; null without a block.
struct SUpload {
  std::vector<u8> padded;
  const void* bytes = nullptr;
  // False, printed, when the copy would be larger than kMostPaddedBytes: the
  // call must not be made.
  bool Take(const char* apiName, const u8* data, u64 held, i64 needed);
};

// ---- Vertex and index sizes ----

// Bytes of one vertex of a tightly packed array of size components of type.
u64 VertexBytes(GLint size, GLenum type);
// The end of what an array reads of rows vertices of vertexBytes each from
// offset on, one every stride bytes (0: tightly packed); 0 for no rows.
u64 ArrayReadEnd(u64 offset, u64 rows, GLint stride, u64 vertexBytes);
// Bytes of one index of type; 0 for a type that is not an index type.
u32 IndexBytes(GLenum type);
// Smallest and largest index among the first count indices of indexBytes
// bytes each (both 0 when none counts); with skipRestart, indices of all
// ones (the fixed restart index) are not counted.
struct SIndexSpan {
  u64 smallest = 0, largest = 0;
};
SIndexSpan IndexSpan(const u8* bytes, u32 indexBytes, u64 count, bool skipRestart = false);
inline u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count, bool skipRestart = false) {
  return IndexSpan(bytes, indexBytes, count, skipRestart).largest;
}
// Client-side indices of an element draw: the recorded block (null: none)
// must hold the count indices of type the draw reads. False, printed, when
// the draw must not be issued.
bool ClientIndicesHeld(const char* apiName, const u8* data, u64 held, GLsizei count, GLenum type);

// ---- Parameter value counts ----

// The vector calls whose value count comes from the parameter name:
// glFog*v, glLightModel*v, glLight*v, glMaterial*v, glPointParameter*v,
// glTexEnv*v, the ES 1.1 glTexParameter*v and the ES 2.0 / ES 3.0
// glTexParameter*v and glSamplerParameter*v.
enum class ENamedVector { kFog, kLightModel, kLight, kMaterial, kPointParameter, kTexEnv, kEs1TexParameter,
                          kTexParameter };
// Values such a call reads for pname, at most kMostNamedValues.
u32 NamedValues(ENamedVector vector, GLenum pname);
// The recorded values (null: none) in a zero-padded local of the largest
// length any name reads, since a library may read that many before it
// refuses a name; false, with local zeroed, when fewer than wanted were
// recorded.
template <class T>
bool PadNamedValues(const T* values, u64 held, u32 wanted, std::array<T, kMostNamedValues>& local) {
  local.fill(T{});
  if (!values) held = 0;
  if (held < wanted) return false;
  for (u64 i = 0; i < held && i < kMostNamedValues; ++i) local[i] = values[i];
  return true;
}

}  // namespace qv::client
