#include "state/pixel_transfer.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "es2/client_memory.h"

namespace {

struct SRgba {
  u32 r = 0, g = 0, b = 0, a = 0;
};

// Copied with memcpy because a pixel may sit at an odd address; the word is read in the host's
// byte order.
u16 Load16(const u8* p) {
  u16 v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store16(u8* p, u32 v) {
  const u16 word = static_cast<u16>(v);
  std::memcpy(p, &word, sizeof word);
}

// Widens each packed colour channel to 8 bits by repeating its top bits below it, so full scale
// stays full scale: 5-bit 31 becomes 0xF8 | 7 = 255. A packed type is decoded without looking at
// format, so the pair has to be checked beforehand, as ConvertPixel does.
bool Decode(GLenum type, GLenum format, const u8* p, SRgba& c) {
  if (type == GL_UNSIGNED_BYTE) {
    switch (format) {
      case GL_ALPHA: c = {0, 0, 0, p[0]}; return true;
      case GL_RGB: c = {p[0], p[1], p[2], 255}; return true;
      case GL_RGBA: c = {p[0], p[1], p[2], p[3]}; return true;
      case GL_LUMINANCE: c = {p[0], p[0], p[0], 255}; return true;
      case GL_LUMINANCE_ALPHA: c = {p[0], p[0], p[0], p[1]}; return true;
      default: return false;
    }
  }
  const u32 v = Load16(p);
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
      c = {((v >> 8) & 0xF8) | (v >> 13), ((v >> 3) & 0xFC) | ((v >> 9) & 3), ((v << 3) | ((v >> 2) & 7)) & 0xFF, 255};
      return true;
    case GL_UNSIGNED_SHORT_5_5_5_1:
      c = {((v >> 8) & 0xF8) | (v >> 13), ((v >> 3) & 0xF8) | ((v >> 8) & 7), ((v << 2) & 0xF8) | ((v >> 3) & 7),
           (v & 1) ? 255u : 0u};
      return true;
    case GL_UNSIGNED_SHORT_4_4_4_4:
      c = {((v & 0xF000) >> 8) | (v >> 12), ((v & 0x0F00) >> 4) | ((v & 0x0F00) >> 8), (v & 0xF0) | ((v >> 4) & 0xF),
           ((v << 4) | (v & 0xF)) & 0xFF};
      return true;
    default:
      return false;
  }
}

// Narrows by dropping low bits, without rounding: red 135 goes into 5 bits as 16, which Decode
// widens to 132.
bool Encode(GLenum type, GLenum format, const SRgba& c, u8* p) {
  if (type == GL_UNSIGNED_BYTE) {
    switch (format) {
      case GL_ALPHA: p[0] = static_cast<u8>(c.a); return true;
      case GL_RGB: p[0] = static_cast<u8>(c.r), p[1] = static_cast<u8>(c.g), p[2] = static_cast<u8>(c.b); return true;
      case GL_RGBA:
        p[0] = static_cast<u8>(c.r), p[1] = static_cast<u8>(c.g), p[2] = static_cast<u8>(c.b);
        p[3] = static_cast<u8>(c.a);
        return true;
      // Red alone stands for the luminance; green and blue are dropped.
      case GL_LUMINANCE: p[0] = static_cast<u8>(c.r); return true;
      case GL_LUMINANCE_ALPHA: p[0] = static_cast<u8>(c.r), p[1] = static_cast<u8>(c.a); return true;
      default: return false;
    }
  }
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
      Store16(p, ((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3));
      return true;
    case GL_UNSIGNED_SHORT_5_5_5_1:
      // An alpha other than 0 sets the single bit, so 4-bit alpha 1, widened to 17, comes back as
      // 255.
      Store16(p, ((c.r & 0xF8) << 8) | ((c.g & 0xF8) << 3) | ((c.b & 0xF8) >> 2) | (c.a != 0 ? 1u : 0u));
      return true;
    case GL_UNSIGNED_SHORT_4_4_4_4:
      Store16(p, ((c.r & 0xF0) << 8) | ((c.g & 0xF0) << 4) | (c.b & 0xF0) | (c.a >> 4));
      return true;
    default:
      return false;
  }
}

}  // namespace

// Must list the same pairs as Decode and Encode, whose packed cases would accept a wrong format.
bool IsConvertiblePixelFormat(GLenum type, GLenum format) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      return format == GL_ALPHA || format == GL_RGB || format == GL_RGBA || format == GL_LUMINANCE ||
             format == GL_LUMINANCE_ALPHA;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      return format == GL_RGBA;
    case GL_UNSIGNED_SHORT_5_6_5:
      return format == GL_RGB;
    default:
      return false;
  }
}

bool ConvertPixel(GLenum sourceType, GLenum sourceFormat, const u8* source, GLenum destinationType,
                  GLenum destinationFormat, u8* destination) {
  // Equal types are refused even when the formats differ, so byte RGBA to byte RGB gives false.
  if (sourceType == destinationType || !IsConvertiblePixelFormat(sourceType, sourceFormat) ||
      !IsConvertiblePixelFormat(destinationType, destinationFormat))
    return false;
  SRgba colour;
  return Decode(sourceType, sourceFormat, source, colour) &&
         Encode(destinationType, destinationFormat, colour, destination);
}

bool ConvertPixelRect(i32 width, i32 height, i32 border, GLenum sourceType, GLenum sourceFormat,
                      i32 sourceAlignment, const u8* source, size_t sourceBytes, GLenum destinationType,
                      GLenum destinationFormat, i32 destinationAlignment, u8* destination,
                      size_t destinationBytes) {
  if (width <= 0) return true;
  if (border < 0) return false;
  const u32 ps = qv::client::PixelBytes(sourceFormat, sourceType);
  const u32 pd = qv::client::PixelBytes(destinationFormat, destinationType);
  if (qv::client::LevelBytes(width, height, 1, ps, sourceAlignment, border) > sourceBytes ||
      qv::client::LevelBytes(width, height, 1, pd, destinationAlignment, border) > destinationBytes)
    return false;
  const u64 bordered = qv::client::NonNegative(i64{width} + 2 * i64{border});
  const u64 rs = qv::client::RowBytes(bordered, ps, sourceAlignment);
  const u64 rd = qv::client::RowBytes(bordered, pd, destinationAlignment);
  for (i64 x = border; x < i64{border} + width; ++x) {
    for (i64 y = border; y < i64{border} + height; ++y) {
      const u64 sx = static_cast<u64>(x), sy = static_cast<u64>(y);
      if (!ConvertPixel(sourceType, sourceFormat, source + sy * rs + sx * ps, destinationType, destinationFormat,
                        destination + sy * rd + sx * pd))
        return false;
    }
  }
  return true;
}
