#include "calls/record_readers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "base/io_manager.h"
#include "calls/record_context.h"

namespace qv {
namespace {

// Large blocks are read in slices so no single read exceeds the file window.
constexpr u64 kReadSlice = 4u << 20;

// Takes the n bytes of one field (n <= 128). A field cut by the record's end
// reads as failed and takes the bytes of it that the record holds, so the
// next field is not read out of them; nothing past the end is touched.
bool ReadField(CTrace& trace, u8* out, u32 n) {
  const u64 left = trace.BytesLeft();
  if (left < n) {
    if (left > 0) {
      u8 dropped[128];
      trace.GetFile()->Read(dropped, left, 1);
    }
    return false;
  }
  return trace.GetFile()->Read(out, n, 1);
}

u32 LittleEndianU32(const u8* b) {
  return u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24);
}

}  // namespace

u32 RecordedWidth(CTrace& trace, int esType) { return trace.GetEsTypeBytes(esType); }

namespace {

// Widths above 8: the low 8 bytes are kept, the rest only looked at.
[[gnu::noinline]] u64 ReadWideScalarBits(CTrace& trace, u32 n, bool* nonZeroTail) {
  u8 bytes[128] = {};
  if (!ReadField(trace, bytes, n)) return 0;
  u64 v = 0;
  for (u32 i = 0; i < 8; ++i) v |= u64(bytes[i]) << (8 * i);
  if (nonZeroTail)
    for (u32 i = 8; i < n; ++i) *nonZeroTail = *nonZeroTail || bytes[i] != 0;
  return v;
}

}  // namespace

u64 ReadScalarBits(CTrace& trace, int esType, bool* nonZeroTail) {
  if (nonZeroTail) *nonZeroTail = false;
  const u32 n = trace.GetEsTypeBytes(esType);  // at most 128
  u64 taken;
  if (n <= 8 && trace.TakeField(taken, n)) return taken;
  if (n > 8) return ReadWideScalarBits(trace, n, nonZeroTail);
  u8 low[8] = {};
  if (!ReadField(trace, low, n)) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    u64 v;
    std::memcpy(&v, low, sizeof(v));
    return v;
  } else {
    u64 v = 0;
    for (u32 i = 0; i < 8; ++i) v |= u64(low[i]) << (8 * i);
    return v;
  }
}

float ReadFloatValue(CTrace& trace, int esType) {
  if (trace.GetEsTypeSize(esType) != 4) throw std::logic_error(kFloatWidthError);
  return std::bit_cast<float>(ReadRawU32(trace));
}

u32 ReadRawU32(CTrace& trace) {
  u64 taken;
  if (trace.TakeField(taken, 4)) return static_cast<u32>(taken);
  u8 bytes[4] = {};
  if (!ReadField(trace, bytes, 4)) return 0;
  return LittleEndianU32(bytes);
}

void CheckBlockSize(CTrace& trace, u64 size) {
  if (size > trace.BytesLeft()) throw std::logic_error(kBlockSizeError);
}

void CheckAgainstRecordSize(CTrace& trace, u64 size) {
  if (size > trace.GetRecordSize()) throw std::logic_error(kBlockSizeError);
}

bool ReadBlockBytes(CTrace& trace, u8* out, u64 size) {
  for (u64 done = 0; done < size;) {
    const u64 n = std::min(kReadSlice, size - done);
    if (!trace.GetFile()->Read(out + done, n, 1)) {
      std::memset(out, 0, size);
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace qv

u32 ReadSizedU32(IOManager* stream, i32 width, u32 count) {
  // 64-bit magnitude: -INT_MIN does not fit an i32.
  const u64 n = width < 0 ? u64(0) - u64(i64(width)) : u64(width);
  const u64 take = (n == 0) ? 4 : n;
  const u32 keep = static_cast<u32>(std::min<u64>(take, 4));
  u8 bytes[4] = {};
  const bool ok = stream->Read(bytes, keep, count);
  // The bytes past the kept four are dropped, also after a failed read, in
  // slices so a caller's width never sizes a buffer.
  u8 scratch[64];
  for (u64 left = take - keep; left > 0;) {
    const u64 slice = std::min<u64>(left, sizeof scratch);
    stream->Read(scratch, slice, 1);
    left -= slice;
  }
  if (!ok) return 0;
  u32 v = 0;
  for (u32 i = 0; i < keep; ++i) v |= u32(bytes[i]) << (8 * i);
  return v;
}

// ---- composites ----

// Blocks read from the record are not zeroed first: ReadBlockBytes overwrites
// every byte or, when the read fails, zero-fills them.

namespace {

// A pointer, its 4-byte size and that many bytes, read whatever the pointer
// says: the recorder wrote the bytes.
void ReadPointedBlock(CTrace& trace, TPointer& pointer, u32& size, std::unique_ptr<u8[]>& data) {
  data.reset();
  size = 0;
  pointer.Read(trace);
  const u32 n = qv::ReadRawU32(trace);
  qv::CheckBlockSize(trace, n);
  if (n == 0) return;
  data = std::make_unique_for_overwrite<u8[]>(n);
  size = n;
  qv::ReadBlockBytes(trace, data.get(), n);
}

}  // namespace

void SDataPtr::Read(CTrace& trace) {
  position = 0;
  ReadPointedBlock(trace, pointer, size, data);
  if (size != 0) position = trace.GetFile()->Tell();
}

void SDataPtr::Assign(const void* bytes, u32 n) {
  data.reset();
  size = n;
  if (n == 0) return;
  data = std::make_unique<u8[]>(n);
  if (bytes) std::memcpy(data.get(), bytes, n);
}

void SImageData::Read(CTrace& trace) { ReadPointedBlock(trace, pointer, size, data); }

void SString::Read(CTrace& trace) {
  characters.reset();
  pointer.Read(trace);
  length = qv::ReadRawU32(trace);
  // The recorder writes no characters for a null pointer.
  if (pointer.IsNull() || length == 0) return;
  qv::CheckBlockSize(trace, length);
  characters = std::make_unique_for_overwrite<char[]>(u64(length) + 1);
  qv::ReadBlockBytes(trace, reinterpret_cast<u8*>(characters.get()), length);
  characters[length] = '\0';
}

void SString::SetCharacters(const char* text, u32 n) {
  characters = std::make_unique<char[]>(u64(n) + 1);
  if (text && n) std::memcpy(characters.get(), text, n);
  characters[n] = '\0';
  length = n;
}

// ---- EGL descriptions ----

void SEglNativeWindowDesc::Read(CTrace& trace) {
  handle.Read(trace);
  width = qv::ReadRawU32(trace);
  height = qv::ReadRawU32(trace);
}

void SEglNativeWindowDesc6::Read(CTrace& trace) {
  handle.Read(trace);
  for (u32& f : fields) f = qv::ReadRawU32(trace);
}

void SEglNativePixmapDesc::Read(CTrace& trace) {
  handle.Read(trace);
  length = qv::ReadRawU32(trace);
  qv::CheckBlockSize(trace, length);
  if (length == 0) {
    bytes.Clear();
    return;
  }
  auto buffer = std::make_unique_for_overwrite<u8[]>(length);
  qv::ReadBlockBytes(trace, buffer.get(), length);
  bytes.Assign(reinterpret_cast<const char*>(buffer.get()), length);
}
