#pragma once
// Builds the payload bytes of one call record, value by value, as the trace
// format lays them down: scalars at the width the header's type-size table
// gives their Es type, raw 4-byte sizes and counts, and the bytes that follow
// a non-null pointer. Written from the format alone, sharing nothing with the
// readers in calls/, so a misread value shows up as a failing test.
//
//   RecordWriter w;                          // 64-bit recorder widths
//   w.Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 7);
//   w.Float(kEsGLfloat, 1.0f).DataBlock(0x1000, {1, 2, 3});
//   payload = w.Payload();                   // hand to the trace writer
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace qv::test {

// Es type indices of the trace format.
enum EsType : int {
  kEsPointer = 0,
  kEsEGLint = 1,
  kEsEGLBoolean = 2,
  kEsEGLenum = 3,
  kEsEGLConfig = 4,
  kEsEGLContext = 5,
  kEsEGLDisplay = 6,
  kEsEGLSurface = 7,
  kEsEGLClientBuffer = 8,
  kEsEGLNativeDisplayType = 9,
  kEsEGLNativePixmapType = 10,
  kEsEGLNativeWindowType = 11,
  kEsGLenum = 12,
  kEsGLboolean = 13,
  kEsGLbitfield = 14,
  kEsGLint = 17,
  kEsGLsizei = 18,
  kEsGLubyte = 19,
  kEsGLuint = 21,
  kEsGLfloat = 22,
  kEsGLclampf = 23,
  kEsGLfixed = 24,
  kEsGLintptr = 25,
  kEsGLsizeiptr = 26,
  kEsGLclampx = 27,
  kEsEGLImageKHR = 28,
  kEsGLeglImageOES = 29,
  kEsGLint64 = 30,
  kEsGLuint64 = 31,
};

// Type-size table of a 64-bit recorder (negative: signed type): 8-byte
// pointers and handles, 4-byte GL scalars, 1-byte GLboolean/GLubyte.
std::vector<i8> Host64TypeSizes();
// Type-size table of a 32-bit recorder: every pointer and handle 4 bytes.
std::vector<i8> Host32TypeSizes();

class RecordWriter {
 public:
  explicit RecordWriter(std::vector<i8> typeSizes = Host64TypeSizes());

  const std::vector<i8>& TypeSizes() const { return m_sizes; }
  // Bytes a value of the Es type takes (width 0 stands for 4).
  u32 Width(int esType) const;

  // A scalar at its recorded width, little-endian; a width above 8 pads with
  // zero bytes (SignedScalar pads a negative value with 0xFF).
  RecordWriter& Scalar(int esType, u64 value);
  RecordWriter& SignedScalar(int esType, i64 value);
  RecordWriter& Pointer(u64 value) { return Scalar(kEsPointer, value); }
  // A float's IEEE bits in 4 bytes.
  RecordWriter& Float(int esType, float value);
  // A raw 4-byte field (sizes, lengths, counts, window fields).
  RecordWriter& U32(u32 value);
  RecordWriter& Bytes(const void* bytes, size_t n);
  RecordWriter& Bytes(std::initializer_list<u8> bytes);

  // Data or pixel block: pointer, size, the bytes (also behind a null pointer).
  RecordWriter& DataBlock(u64 pointer, const std::vector<u8>& bytes);
  // String: pointer, length, then the characters unless the pointer or the
  // length is 0.
  RecordWriter& String(u64 pointer, std::string_view text);
  // A string whose recorded length differs from the characters written.
  RecordWriter& StringWithLength(u64 pointer, u32 length, std::string_view characters);
  // Counted array of count groups: pointer, count, then the elements unless
  // the pointer or the count is 0. values.size() must be count x group size.
  RecordWriter& Array(u64 pointer, int esType, u32 count, const std::vector<u64>& values);
  RecordWriter& FloatArray(u64 pointer, u32 count, const std::vector<float>& values);
  RecordWriter& StringArray(u64 pointer, const std::vector<std::string>& strings);
  // A count with nothing after it (hostile or null-pointer arrays).
  RecordWriter& ArrayHeader(u64 pointer, u32 count);
  // Fixed block: pointer, then the values unless the pointer is 0.
  RecordWriter& FixedBlock(u64 pointer, int esType, const std::vector<u64>& values);
  RecordWriter& FloatBlock(u64 pointer, const std::vector<float>& values);
  // EGL native window (handle, width, height) and pixmap (handle, bytes).
  RecordWriter& WindowDesc(u64 handle, u32 width, u32 height);
  RecordWriter& WindowDesc6(u64 handle, u32 width, u32 height, u32 third, u32 fourth);
  RecordWriter& PixmapDesc(u64 handle, const std::vector<u8>& bytes);

  // Whether a pointer reads back as null: all its written bytes are 0.
  bool WrittenNull(u64 pointer) const;

  const std::vector<u8>& Payload() const { return m_payload; }
  size_t Size() const { return m_payload.size(); }

 private:
  void Put(u64 value, u32 width, u8 pad);

  std::vector<i8> m_sizes;
  std::vector<u8> m_payload;
};

// The bytes of values, as a recorded block holds them.
template <class T>
std::vector<u8> BytesOf(std::span<const T> values) {
  std::vector<u8> out(values.size_bytes());
  if (!out.empty()) std::memcpy(out.data(), values.data(), out.size());
  return out;
}
template <class T>
std::vector<u8> BytesOf(std::initializer_list<T> values) {
  return BytesOf(std::span<const T>(values.begin(), values.size()));
}
inline std::vector<u8> Floats(std::initializer_list<float> values) { return BytesOf(values); }
inline std::vector<u8> Shorts(std::initializer_list<u16> values) { return BytesOf(values); }

}  // namespace qv::test
