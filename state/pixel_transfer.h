#pragma once
// Sizes of recorded images and conversions between the 16-bit packed and
// the one-byte-per-component pixel layouts, for the trackers' texture and
// material updates and the restores. Sizes are computed in 64 bits: the
// recorded width, height and depth come from the trace, and their product
// must never wrap into a small allocation: a size past 2^64 saturates, so
// no block holds it. A negative dimension counts as 0; an alignment of 0 or 1
// means no rounding.
#include <GLES2/gl2.h>

#include <cstddef>

#include "base/types.h"

u32 GetTypeComponentSize(GLenum type);
// Bytes per pixel; 0 for a format or type outside the known ones.
u32 GetPixelSize(GLenum format, GLenum type);
u64 GetRowSize(i64 width, u32 pixelSize, i32 alignment, i32 border);
u64 GetImageSize(GLenum format, GLenum type, i64 width, i64 height, i32 alignment, i32 border);
// The border widens width and height, not depth.
u64 GetImageSize3D(GLenum format, GLenum type, i64 width, i64 height, i64 depth, i32 alignment,
                   i32 border);

// The (type, format) pairs the converter reads and writes.
bool IsConvertiblePixelFormat(GLenum type, GLenum format);
// One pixel through 8-bit RGBA; false (nothing written) for equal types or a
// pair that is not convertible.
bool ConvertPixel(GLenum sourceType, GLenum sourceFormat, const u8* source, GLenum destinationType,
                  GLenum destinationFormat, u8* destination);
// A whole image, column by column; false at the first pixel that cannot be
// converted, and before anything is written when either image is larger
// than its block.
bool ConvertPixelRect(i32 width, i32 height, i32 border, GLenum sourceType, GLenum sourceFormat,
                      i32 sourceAlignment, const u8* source, size_t sourceBytes, GLenum destinationType,
                      GLenum destinationFormat, i32 destinationAlignment, u8* destination,
                      size_t destinationBytes);

// Values of a glMaterial parameter: 4 for the colours, 1 for the others.
u32 GetMaterialParamCount(GLenum pname);
