/*
 * Appends call arguments end to end to one payload buffer. Scalars go through Put, little-endian,
 * at the width that the type-size table from construction gives them, while raw sizes, counts and
 * floats have a fixed 4 bytes. The compound writers are built from these: the pointer or handle
 * first, then what belongs to it. Nothing is aligned or patched afterwards, so the order of the
 * calls is the order of the bytes.
 */
#include "record_writer.h"

#include <cstring>
#include <stdexcept>

namespace qv::test {

// The position in the list is the EsType value, so an entry added or dropped in the middle shifts
// every later type: index 25, kEsGLintptr, must stay the first -8.
std::vector<i8> Host64TypeSizes() {
  //       ptr EGLint Bool enum Cfg Ctx Dpy Srf CBuf NDpy NPix NWin
  return {8, -4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8,
          // GLenum GLboolean GLbitfield GLbyte GLshort GLint GLsizei GLubyte GLushort
          4, 1, 4, -1, -2, -4, -4, 1, 2,
          // GLuint GLfloat GLclampf GLfixed GLintptr GLsizeiptr GLclampx
          4, 4, 4, -4, -8, -8, -4,
          // EGLImageKHR GLeglImageOES GLint64 GLuint64
          8, 8, -8, 8};
}

// Same order as the 64-bit table. GLintptr and GLsizeiptr shrink to 4 bytes along with the
// pointers, but the last two entries, GLint64 and GLuint64, keep 8.
std::vector<i8> Host32TypeSizes() {
  return {4, -4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 4, -1, -2, -4, -4, 1, 2, 4, 4, 4, -4, -4, -4, -4, 4, 4, -8, 8};
}

RecordWriter::RecordWriter(std::vector<i8> typeSizes) : m_sizes(std::move(typeSizes)) {}

u32 RecordWriter::Width(int esType) const {
  if (esType < 0 || static_cast<size_t>(esType) >= m_sizes.size())
    throw std::out_of_range("RecordWriter: no width for this Es type");
  const int w = m_sizes[esType];
  // The sign only marks a signed type, so -4 and 4 both give 4 bytes.
  const u32 n = static_cast<u32>(w < 0 ? -w : w);
  return n == 0 ? 4 : n;
}

// Bytes from the ninth on come from pad, because shifting a 64-bit value by 64 or more is
// undefined. A width below 8 drops the high bytes: 0x12345678 at width 2 is written as 78 56.
void RecordWriter::Put(u64 value, u32 width, u8 pad) {
  for (u32 i = 0; i < width; ++i) m_payload.push_back(i < 8 ? static_cast<u8>(value >> (8 * i)) : pad);
}

RecordWriter& RecordWriter::Scalar(int esType, u64 value) {
  Put(value, Width(esType), 0);
  return *this;
}

RecordWriter& RecordWriter::SignedScalar(int esType, i64 value) {
  Put(static_cast<u64>(value), Width(esType), value < 0 ? 0xFF : 0);
  return *this;
}

// The Es type is ignored: a float takes 4 bytes whatever the table says. 1.0f is written as 00 00
// 80 3F.
RecordWriter& RecordWriter::Float(int, float value) {
  u32 bits;
  std::memcpy(&bits, &value, 4);
  Put(bits, 4, 0);
  return *this;
}

RecordWriter& RecordWriter::U32(u32 value) {
  Put(value, 4, 0);
  return *this;
}

RecordWriter& RecordWriter::Bytes(const void* bytes, size_t n) {
  const u8* b = static_cast<const u8*>(bytes);
  m_payload.insert(m_payload.end(), b, b + n);
  return *this;
}

RecordWriter& RecordWriter::Bytes(std::initializer_list<u8> bytes) {
  m_payload.insert(m_payload.end(), bytes.begin(), bytes.end());
  return *this;
}

// Judges the pointer as cut to its recorded width: with 4-byte pointers 0x100000000 is written as
// four zero bytes and counts as null. Widths of 8 and more are handled apart, since the mask would
// need a shift by 64.
bool RecordWriter::WrittenNull(u64 pointer) const {
  const u32 w = Width(kEsPointer);
  return w >= 8 ? pointer == 0 : (pointer & ((u64(1) << (8 * w)) - 1)) == 0;
}

RecordWriter& RecordWriter::DataBlock(u64 pointer, const std::vector<u8>& bytes) {
  Pointer(pointer);
  U32(static_cast<u32>(bytes.size()));
  return Bytes(bytes.data(), bytes.size());
}

RecordWriter& RecordWriter::String(u64 pointer, std::string_view text) {
  return StringWithLength(pointer, static_cast<u32>(text.size()), text);
}

RecordWriter& RecordWriter::StringWithLength(u64 pointer, u32 length, std::string_view characters) {
  Pointer(pointer);
  U32(length);
  // The characters are neither cut nor padded to the length, which only decides whether they are
  // written at all.
  if (!WrittenNull(pointer) && length != 0) Bytes(characters.data(), characters.size());
  return *this;
}

RecordWriter& RecordWriter::Array(u64 pointer, int esType, u32 count, const std::vector<u64>& values) {
  Pointer(pointer);
  U32(count);
  if (!WrittenNull(pointer) && count != 0)
    for (u64 v : values) Scalar(esType, v);
  return *this;
}

RecordWriter& RecordWriter::FloatArray(u64 pointer, u32 count, const std::vector<float>& values) {
  Pointer(pointer);
  U32(count);
  if (!WrittenNull(pointer) && count != 0)
    for (float v : values) Float(kEsGLfloat, v);
  return *this;
}

RecordWriter& RecordWriter::StringArray(u64 pointer, const std::vector<std::string>& strings) {
  Pointer(pointer);
  U32(static_cast<u32>(strings.size()));
  // The strings get made-up nonzero pointers, 0x100, 0x101 and so on, because a null one would
  // drop its characters.
  if (!WrittenNull(pointer))
    for (size_t i = 0; i < strings.size(); ++i) String(0x100 + i, strings[i]);
  return *this;
}

RecordWriter& RecordWriter::ArrayHeader(u64 pointer, u32 count) {
  Pointer(pointer);
  return U32(count);
}

// No count is written, so nothing in the bytes tells how many values follow.
RecordWriter& RecordWriter::FixedBlock(u64 pointer, int esType, const std::vector<u64>& values) {
  Pointer(pointer);
  if (!WrittenNull(pointer))
    for (u64 v : values) Scalar(esType, v);
  return *this;
}

RecordWriter& RecordWriter::FloatBlock(u64 pointer, const std::vector<float>& values) {
  Pointer(pointer);
  if (!WrittenNull(pointer))
    for (float v : values) Float(kEsGLfloat, v);
  return *this;
}

// Only the handle's width depends on the table: 16 bytes in all with the 64-bit one, 12 with the
// 32-bit one.
RecordWriter& RecordWriter::WindowDesc(u64 handle, u32 width, u32 height) {
  Scalar(kEsEGLNativeWindowType, handle);
  U32(width);
  return U32(height);
}

RecordWriter& RecordWriter::WindowDesc6(u64 handle, u32 width, u32 height, u32 third, u32 fourth) {
  Scalar(kEsEGLNativeWindowType, handle);
  U32(width);
  U32(height);
  U32(third);
  return U32(fourth);
}

// The bytes follow even when the handle is 0, unlike in the string and array forms.
RecordWriter& RecordWriter::PixmapDesc(u64 handle, const std::vector<u8>& bytes) {
  Scalar(kEsEGLNativePixmapType, handle);
  U32(static_cast<u32>(bytes.size()));
  return Bytes(bytes.data(), bytes.size());
}

}  // namespace qv::test
