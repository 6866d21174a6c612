#pragma once
// Recorded-to-live names of the ES 1.1 GL objects, and the little state the
// ES 1.1 replay keeps between calls. The tables are process-wide statics; an
// Es1ObjectNameMaps object is an empty accessor that players keep as a
// member, and building one maps 0 to 0 where a recorded 0 means "none".
#include <vector>

#include "base/types.h"
#include "base/keyed_table.h"
#include "base/zeroed_bytes.h"
#include "calls/name_tables.h"

class Es1ObjectNameMaps : public TNameTables<Es1ObjectNameMaps> {
 public:
  using NameTable = TKeyedTable<SKeyedNode32>;
  using BufferBytesTable = TKeyedTable<TKeyedNode<u32, qv::CZeroedBytes>>;

  static constexpr u32 kUnknownName = 0xFFFFFFFFu;

  Es1ObjectNameMaps();
  ~Es1ObjectNameMaps() {}

  // The tables of the buffers, textures, framebuffers, renderbuffers and
  // vertex arrays (TNameTables: Live<K>, Set<K>, Remove<K>). An unknown
  // texture maps to 0, which binds the default texture, the other kinds' to
  // kUnknownName. A removal keeps name 0 mapped to 0, where it binds the
  // default object (glBindVertexArrayOES(0) must keep binding the default
  // vertex array); a texture 0 may go, as it maps to 0 when unknown.
  static TKindTables<NameTable>& Kinds();
  template <EObjectKind K>
  static constexpr u32 kUnknown = K == EObjectKind::kTexture ? 0u : kUnknownName;
  template <EObjectKind K>
  static constexpr bool kForgetsZero = K == EObjectKind::kTexture;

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
};
