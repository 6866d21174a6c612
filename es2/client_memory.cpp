// The client-memory sizes of es2/client_memory.h.
#include "es2/client_memory.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl32.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include <cstring>

#include "base/log.h"
#include "es2/es2_messages.h"

namespace text = qv::es2_play_text;

namespace qv::client {

namespace {

// A format not listed gives 0, which makes the product in PixelBytes 0 and so sends
// PixelBytesOrWidest to its fallback. The 2 of GL_DEPTH_STENCIL is not consulted for
// GL_UNSIGNED_INT_24_8, as packed types are sized without the format.
u32 ComponentsOf(GLenum format) {
  switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX_OES:
      return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL:
      return 2;
    case GL_RGB:
    case GL_RGB_INTEGER:
      return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_EXT:
      return 4;
    default:
      return 0;
  }
}

// Bytes of a whole pixel of a packed type; 0 for a type of components.
u32 PackedPixelBytes(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV_EXT:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV_EXT:
      return 2;
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
      return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
      return 8;
    default:
      return 0;
  }
}

// Bytes of one component, 0 for a type not listed. The two half-float names are different enum
// values, so both need a case.
u32 ComponentBytes(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
      return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_FIXED:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

u32 PixelBytes(GLenum format, GLenum type) {
  // A packed type already holds the whole pixel, so it must be tried before the product: GL_RGB
  // with GL_UNSIGNED_SHORT_5_6_5 is 2 bytes, while GL_RGB with GL_UNSIGNED_BYTE is 1 * 3 = 3.
  if (const u32 packed = PackedPixelBytes(type)) return packed;
  return ComponentBytes(type) * ComponentsOf(format);
}

u32 PixelBytesOrWidest(GLenum format, GLenum type) {
  const u32 pixel = PixelBytes(format, type);
  // 16 is four components of 4 bytes, the largest size PixelBytes can return, so an unlisted pair
  // is counted no smaller than a listed one.
  return pixel != 0 ? pixel : 16;
}

u64 RowBytes(u64 pixels, u64 pixelBytes, i32 alignment) {
  // An alignment of zero or less becomes 1, which leaves the row unpadded and keeps the division
  // below from dividing by zero.
  const u64 a = alignment > 0 ? static_cast<u64>(alignment) : 1;
  // Rounds up to a multiple of the alignment: 5 pixels of 3 bytes at alignment 4 give (15 + 3) / 4
  // * 4 = 16.
  return SaturatingAdd(SaturatingMul(pixels, pixelBytes), a - 1) / a * a;
}

// Distance from the client pointer to the end of the last pixel read. The last row counts without
// its padding: 5 x 2 x 1 GL_RGB bytes at alignment 4, nothing skipped, need 16 + 15 = 31 bytes,
// not 32.
u64 ImageBytes(i32 width, i32 height, i32 depth, GLenum format, GLenum type, const SPixelUnpack& unpack) {
  // An empty image reads nothing, and the early return keeps the "- 1" terms below from going
  // under zero.
  if (width <= 0 || height <= 0 || depth <= 0) return 0;
  const u64 pixel = PixelBytesOrWidest(format, type);
  // The row length replaces the width only as the step between rows; the last row still ends after
  // width pixels. With a row length of 8, the 5 x 2 image above needs 24 + 15 = 39 bytes.
  const u64 rowPixels = unpack.rowLength > 0 ? NonNegative(unpack.rowLength) : NonNegative(width);
  const u64 alignedRow = RowBytes(rowPixels, pixel, unpack.alignment > 0 ? unpack.alignment : 4);
  const u64 imageRows = unpack.imageHeight > 0 ? NonNegative(unpack.imageHeight) : NonNegative(height);
  const u64 image = SaturatingMul(imageRows, alignedRow);
  // The skipped images, rows and pixels, the full images and rows before the
  // last, and the last row's own pixels.
  const u64 terms[] = {SaturatingMul(NonNegative(unpack.skipImages), image),
                       SaturatingMul(NonNegative(unpack.skipRows), alignedRow),
                       SaturatingMul(NonNegative(unpack.skipPixels), pixel),
                       SaturatingMul(NonNegative(depth) - 1, image),
                       SaturatingMul(NonNegative(height) - 1, alignedRow),
                       SaturatingMul(NonNegative(width), pixel)};
  // Adds with saturation, so huge dimensions cannot wrap round to a small size that would pass a
  // length check.
  u64 bytes = 0;
  for (u64 term : terms) bytes = SaturatingAdd(bytes, term);
  return bytes;
}

// Size of a whole stored level. Unlike ImageBytes it counts the padding of the last row too, so 5
// x 2 x 1 at 3 bytes and alignment 4 is 32. The border is added on both sides of width and height
// but not to depth, in 64 bits so that doubling it cannot overflow.
u64 LevelBytes(i64 width, i64 height, i64 depth, u64 pixelBytes, i32 alignment, i32 border) {
  const u64 row = RowBytes(NonNegative(width + 2 * i64{border}), pixelBytes, alignment);
  return SaturatingMul(SaturatingMul(row, NonNegative(depth)), NonNegative(height + 2 * i64{border}));
}

// Returns 0 both for an empty level and for one beyond the largest limit, so a caller cannot tell
// the two apart by the result.
u64 TrackedLevelBytes(GLenum format, GLenum type, i64 width, i64 height, i64 depth, i32 alignment) {
  if (width <= 0 || height <= 0 || depth <= 0 || !WithinLargestTextureLimit(width, height, depth)) return 0;
  return LevelBytes(width, height, depth, PixelBytesOrWidest(format, type), alignment);
}

i32 LiveAlignment(TGetIntegerv get, GLenum pname) {
  // Preset to the GL default, which stays if the query fails and writes nothing.
  GLint a = 4;
  get(pname, &a);
  return (a == 1 || a == 2 || a == 4 || a == 8) ? a : 4;
}

bool VersionIsEs3(const GLubyte* version) {
  constexpr char kPrefix[] = "OpenGL ES ";
  if (!version) return false;
  const char* text = reinterpret_cast<const char*>(version);
  if (std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0) return false;
  // The match above proves ten characters are present, so this index is at worst the terminator,
  // which fails the digit test. "OpenGL ES 3.2" gives '3'; an "OpenGL ES-CM 1.1" string has
  // already failed the prefix.
  const char major = text[sizeof(kPrefix) - 1];
  return major >= '3' && major <= '9';
}

SPixelUnpack LiveUnpack(TGetIntegerv get, TGetString getString) {
  SPixelUnpack unpack = AlignmentOnly(LiveAlignment(get, GL_UNPACK_ALIGNMENT));
  // The names queried below belong to ES 3.0. An older context could answer them with
  // GL_INVALID_ENUM, which would stay pending for the next glGetError.
  if (!VersionIsEs3(getString(GL_VERSION))) return unpack;
  get(GL_UNPACK_ROW_LENGTH, &unpack.rowLength);
  get(GL_UNPACK_SKIP_ROWS, &unpack.skipRows);
  get(GL_UNPACK_SKIP_PIXELS, &unpack.skipPixels);
  get(GL_UNPACK_IMAGE_HEIGHT, &unpack.imageHeight);
  get(GL_UNPACK_SKIP_IMAGES, &unpack.skipImages);
  return unpack;
}

GLint LiveTextureLimit(TGetIntegerv get, GLenum name) {
  GLint limit = 0;
  get(name, &limit);
  // The constant is both the fallback for a query that gave nothing usable and the cap on what the
  // driver reports.
  return limit <= 0 || limit > kLargestTextureLimit ? kLargestTextureLimit : limit;
}

bool TextureSizeAllowed(TGetIntegerv get, const char* apiName, GLenum target, GLint width, GLint height) {
  // The six face targets are consecutive enum values, so a range test covers them.
  const bool face = target == GL_TEXTURE_CUBE_MAP ||
                    (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
  const GLint limit = LiveTextureLimit(get, face ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE);
  if (width <= limit && height <= limit) return true;
  qv::LogMessage(text::kTextureTooLarge, apiName, width, height, limit);
  return false;
}

bool VolumeSizeAllowed(TGetIntegerv get, const char* apiName, GLenum target, GLint width, GLint height,
                       GLint depth) {
  // A 2D array's layers have their own limit; its levels the 2D one.
  const bool array = target == GL_TEXTURE_2D_ARRAY;
  const GLint side = LiveTextureLimit(get, array ? GL_MAX_TEXTURE_SIZE : GL_MAX_3D_TEXTURE_SIZE);
  const GLint layers = array ? LiveTextureLimit(get, GL_MAX_ARRAY_TEXTURE_LAYERS) : side;
  // For a 2D array with a side limit of 4096 and a layer limit of 256, 1024 x 1024 x 300 is
  // refused for its depth alone. Only upper bounds are tested.
  if (width <= side && height <= side && depth <= layers) return true;
  qv::LogMessage(text::kVolumeTooLarge, apiName, width, height, depth, side, layers);
  return false;
}

// Leaves in `bytes` the pointer to upload from: the caller's data when it is long enough, a
// zero-filled copy when it is short but accepted, or null with false when refused. The copy
// belongs to `padded`, so the pointer holds only until `padded` is next changed or destroyed.
bool SUpload::Take(const char* apiName, const u8* data, u64 held, i64 needed) {
  bytes = data;
  // Null data passes through as null and counts as success. The sign test must come before the
  // cast, which would turn a negative need into a huge one.
  if (!data || needed <= 0 || static_cast<u64>(needed) <= held) return true;
  const u64 want = static_cast<u64>(needed);
  if (!UploadTaken(data, held, want)) {
    qv::LogWarning(text::kUploadTooLarge, apiName, static_cast<unsigned long long>(held),
                   static_cast<unsigned long long>(want));
    bytes = nullptr;
    return false;
  }
  // Zeroes the full length before the copy, so the tail holds neither stray memory nor an earlier
  // upload: 100 bytes held of 128 needed leave 28 zeros.
  padded.assign(want, 0);
  if (held) std::memcpy(padded.data(), data, held);
  qv::LogWarning(text::kPaddedUpload, apiName, static_cast<unsigned long long>(held),
                 static_cast<unsigned long long>(want));
  bytes = padded.data();
  return true;
}

u64 VertexBytes(GLint size, GLenum type) {
  if (size <= 0) return 0;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return static_cast<u64>(size);
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
      return 2 * static_cast<u64>(size);
    case GL_INT_2_10_10_10_REV:  // one word a vertex
    case GL_UNSIGNED_INT_2_10_10_10_REV:
      return 4;
    default:  // float, fixed, int
      return 4 * static_cast<u64>(size);
  }
}

// End offset of the last byte read. The last row adds only its own bytes, not a full stride:
// offset 8, 3 rows, stride 20 and 12-byte vertices end at 8 + 40 + 12 = 60. A stride of 0 means
// tightly packed, ending at 44.
u64 ArrayReadEnd(u64 offset, u64 rows, GLint stride, u64 vertexBytes) {
  if (rows == 0) return 0;
  const u64 step = stride > 0 ? static_cast<u64>(stride) : vertexBytes;
  return SaturatingAdd(SaturatingAdd(offset, SaturatingMul(rows - 1, step)), vertexBytes);
}

u32 IndexBytes(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE: return 1;
    case GL_UNSIGNED_SHORT: return 2;
    case GL_UNSIGNED_INT: return 4;
    default: return 0;
  }
}

// Reads count * indexBytes bytes without a bound of its own, so the caller must have checked the
// length first, as ClientIndicesHeld does for a client block.
SIndexSpan IndexSpan(const u8* bytes, u32 indexBytes, u64 count, bool skipRestart) {
  // The restart index has all bits set: 255 for one byte, 65535 for two. Eight bytes are handled
  // apart because shifting a u64 by 64 is undefined.
  const u64 restart = indexBytes >= 8 ? UINT64_MAX : (u64{1} << (8 * indexBytes)) - 1;
  SIndexSpan span{UINT64_MAX, 0};
  for (u64 i = 0; i < count; ++i) {
    u64 v = 0;
    // Builds the index from single bytes, lowest first, so the block needs no alignment.
    for (u32 b = 0; b < indexBytes; ++b) v |= static_cast<u64>(bytes[i * indexBytes + b]) << (8 * b);
    // The two-byte indices 5, 65535, 2 span 2 to 5 with restart skipped, and 2 to 65535 without.
    if (skipRestart && v == restart) continue;
    if (v > span.largest) span.largest = v;
    if (v < span.smallest) span.smallest = v;
  }
  // Still inverted means no index counted, from a zero count or restarts alone; the span becomes 0
  // to 0, the same as for a single index 0.
  if (span.smallest > span.largest) span.smallest = 0;
  return span;
}

bool ClientIndicesHeld(const char* apiName, const u8* data, u64 held, GLsizei count, GLenum type) {
  if (!data) {
    qv::LogMessage(text::kNoIndices, apiName);
    return false;
  }
  // Widened before multiplying, so a large count cannot overflow. Three GL_UNSIGNED_SHORT indices
  // need 6 bytes, so a block of 5 fails; a count of zero or less needs none.
  const u64 needed = count > 0 ? static_cast<u64>(count) * IndexBytes(type) : 0;
  if (needed <= held) return true;
  qv::LogMessage(text::kShortIndices, apiName, static_cast<unsigned long long>(held),
                 static_cast<unsigned long long>(needed));
  return false;
}

// How many values the pointer of a vector call must supply for pname; a name not singled out
// counts as one.
u32 NamedValues(ENamedVector vector, GLenum pname) {
  switch (vector) {
    case ENamedVector::kFog: return pname == GL_FOG_COLOR ? 4 : 1;
    case ENamedVector::kLightModel: return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1;
    case ENamedVector::kLight:
      switch (pname) {
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: return 4;
        case GL_SPOT_DIRECTION: return 3;
        default: return 1;
      }
    case ENamedVector::kMaterial:
      switch (pname) {
        // GL_AMBIENT_AND_DIFFUSE takes 4, not 8, as one colour sets both.
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_EMISSION: case GL_AMBIENT_AND_DIFFUSE: return 4;
        default: return 1;
      }
    case ENamedVector::kPointParameter: return pname == GL_POINT_DISTANCE_ATTENUATION ? 3 : 1;
    case ENamedVector::kTexEnv: return pname == GL_TEXTURE_ENV_COLOR ? 4 : 1;
    case ENamedVector::kEs1TexParameter: return pname == GL_TEXTURE_CROP_RECT_OES ? 4 : 1;
    case ENamedVector::kTexParameter: return pname == GL_TEXTURE_BORDER_COLOR ? 4 : 1;
  }
  return 1;
}

}  // namespace qv::client
