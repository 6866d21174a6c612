#pragma once
// Conversions between the 16-bit packed and the one-byte-per-component
// pixel layouts, for the trackers' sub-image updates. The image sizes they
// check are those of es2/client_memory.h (an alignment of 0 or 1: rows not
// padded).
#include <GLES2/gl2.h>

#include <cstddef>

#include "base/types.h"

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
