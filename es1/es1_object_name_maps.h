#pragma once
// Recorded-to-live names of the ES 1.1 GL objects, and the little state the
// ES 1.1 replay keeps between calls. The tables are process-wide statics; an
// Es1ObjectNameMaps object is an empty accessor that players keep as a
// member, and building one maps 0 to 0 where a recorded 0 means "none".
// Must not include playback/playback.h (the player includes this header).
#include <vector>

#include "base/types.h"
#include "base/keyed_table.h"
#include "base/zeroed_bytes.h"

class Es1ObjectNameMaps {
 public:
  using NameTable = TKeyedTable<SKeyedNode32>;
  using BufferBytesTable = TKeyedTable<TKeyedNode<u32, qv::CZeroedBytes>>;

  static constexpr u32 kUnknownName = 0xFFFFFFFFu;

  Es1ObjectNameMaps();
  ~Es1ObjectNameMaps() {}

  // Lookups never insert. Unknown: kUnknownName, but 0 for textures.
  static u32 GetLiveBuffer(u32 recorded);
  static u32 GetLiveTexture(u32 recorded);
  static u32 GetLiveFramebuffer(u32 recorded);
  static u32 GetLiveRenderbuffer(u32 recorded);
  static u32 GetLiveVertexArray(u32 recorded);

  // Setters insert or overwrite.
  static void SetBuffer(u32 recorded, u32 live);
  static void SetTexture(u32 recorded, u32 live);
  static void SetFramebuffer(u32 recorded, u32 live);
  static void SetRenderbuffer(u32 recorded, u32 live);
  static void SetVertexArray(u32 recorded, u32 live);

  // Absent names change nothing; no delete forgets framebuffer,
  // renderbuffer or vertex array 0. A deleted buffer keeps its mapping.
  static void RemoveTexture(u32 recorded);
  static void RemoveFramebuffer(u32 recorded);
  static void RemoveRenderbuffer(u32 recorded);
  static void RemoveVertexArray(u32 recorded);

  // The bytes the player gave each live buffer (glBufferData, patched by
  // glBufferSubData): where glDrawElements finds the indices of a bound
  // element buffer. SetBufferBytes with bytes null keeps zeros.
  static void SetBufferBytes(u32 live, const void* bytes, u64 size);
  // After glBufferData of size bytes into live (0: none bound), from replay
  // or a restore: the copy holds them, or is dropped for a size no copy is
  // kept of (negative or beyond the scratch limit).
  static void NoteBufferData(u32 live, const void* bytes, i64 size);
  static void PatchBufferBytes(u32 live, i64 offset, const void* bytes, i64 size);
  static const qv::CZeroedBytes* FindBufferBytes(u32 live);
  static void ForgetBufferBytes(u32 live);

  // Fetches the live extension entry points once per clear (a failed fetch
  // is tried again next time) and reads once per clear whether the live
  // library has the extensions of the optional client arrays.
  static void EnsureExtensionEntryPoints();
  static bool HasMatrixPalette();
  static bool HasPointSizeArray();

  // Empties the buffer, texture and vertex-array tables and the buffer
  // bytes, maps 0 to 0 again, and forgets the extension probes. The
  // framebuffer and renderbuffer tables stay.
  static void ClearEs1ObjectNameMaps();

  // Viewport-rescale mark: set by glViewport and the state restore,
  // consumed by the next issued draw. Survives the clear.
  static u8 m_viewportChanged;

  // Read access for tests.
  static const NameTable& Buffers();
  static const NameTable& Textures();
};
