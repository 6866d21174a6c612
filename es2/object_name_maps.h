#pragma once
// Recorded-to-live names of the ES 2.0/3.0 GL objects and locations, shared
// by the ES 2.0, ES 3.0 and extension dispatchers and the analysis restore.
// The tables are process-wide statics; an ObjectNameMaps object is an empty
// accessor that players keep as a member, so building one costs nothing.
#include <cstdint>
#include <vector>

#include "base/types.h"
#include "base/keyed_table.h"
#include "base/zeroed_bytes.h"
#include "calls/name_tables.h"

// A shader's lifetime bookkeeping: a shader deleted while attached lives on
// until its last detach.
struct ShaderNameRecord {
  i32 attachCount = 0;
  u8 deletePending = 0;
  u32 liveName = 0;
  u32 shaderType = 0;  // GL_VERTEX_SHADER or GL_FRAGMENT_SHADER as recorded
};

// A program deleted while current lives on until another program is made
// current. The two places hold recorded shader names (0 for none).
struct ProgramNameRecord {
  u8 deletePending = 0;
  u32 liveName = 0;
  u32 vertexShader = 0;
  u32 fragmentShader = 0;
};

class ObjectNameMaps : public TNameTables<ObjectNameMaps> {
 public:
  using LocationTable = TKeyedTable<TKeyedNode<i32, i32>>;
  using ShaderTable = TKeyedTable<TKeyedNode<u32, ShaderNameRecord>>;
  using ProgramTable = TKeyedTable<TKeyedNode<u32, ProgramNameRecord>>;
  using NameTable = TKeyedTable<SKeyedNode32>;
  // Recorded sync handles are 64-bit wide at most; live ones are pointers.
  using SyncTable = TKeyedTable<TKeyedNode<u64, uintptr_t>>;
  using ProgramLocationTables = TKeyedTable<TKeyedNode<u32, LocationTable>>;
  using ProgramNameTables = TKeyedTable<TKeyedNode<u32, NameTable>>;

  static constexpr u32 kUnknownName = 0xFFFFFFFFu;
  static constexpr i32 kUnknownLocation = -1;

  ObjectNameMaps() {}
  ~ObjectNameMaps() {}

  // The tables of the kinds but programs and shaders, which have records
  // (TNameTables: Live<K>, Set<K>, Remove<K>). An unknown texture or sampler
  // maps to 0, which binds the default object, the other kinds' to
  // kUnknownName.
  static TKindTables<NameTable>& Kinds();
  template <EObjectKind K>
  static constexpr u32 kUnknown = K == EObjectKind::kTexture || K == EObjectKind::kSampler ? 0u : kUnknownName;
  template <EObjectKind K>
  static constexpr bool kForgetsZero = true;

  // Lookups never insert: an unknown name has a null record.
  static ShaderNameRecord* FindShader(u32 recorded);
  static ProgramNameRecord* FindProgram(u32 recorded);
  static uintptr_t GetLiveSync(u64 recorded);
  // Through the current program's tables; -1 when it has none or lacks the
  // location.
  static i32 GetLiveUniformLocation(i32 recordedLocation);
  static i32 GetLiveAttribLocation(i32 recordedLocation);
  // A uniform block of a live program by the index the recording gave its
  // name; an index the trace never asked for is the recorded one.
  static u32 GetLiveUniformBlockIndex(u32 liveProgram, u32 recordedIndex);

  // Setters insert or overwrite.
  static void SetSync(u64 recorded, uintptr_t live);
  // An existing record keeps its shaders and pending mark.
  static void SetProgram(u32 recorded, u32 live);
  static void SetShader(u32 recorded, u32 live, i32 attachCount, u8 deletePending, u32 shaderType);
  static void SetUniformLocation(u32 liveProgram, i32 recordedLocation, i32 liveLocation);
  static void SetAttribLocation(u32 liveProgram, i32 recordedLocation, i32 liveLocation);
  static void SetUniformBlockIndex(u32 liveProgram, u32 recordedIndex, u32 liveIndex);

  // Absent names change nothing.
  static void RemoveShader(u32 recorded);
  static void RemoveProgram(u32 recorded);
  static void RemoveSync(u64 recorded);
  // glFenceSync records no handle: its live fence waits, oldest first, for
  // the first recorded handle that a wait or delete names without a pair.
  // Gives a fence pushed out by too many waiting ones (0 for none).
  static uintptr_t AddUnclaimedSync(uintptr_t live);
  // The live fence of a recorded handle: its pair, else the oldest waiting
  // fence, which becomes its pair; 0 for handle 0 or when none waits.
  static uintptr_t ClaimSync(u64 recorded);
  static void ClearUniformLocations(u32 liveProgram);

  // Shader and program lifetimes. A name without a record is ignored.
  static void AttachShader(u32 recordedProgram, u32 recordedShader);
  static void DetachShader(u32 recordedProgram, u32 recordedShader);
  static void DeleteProgram(u32 recordedProgram);
  static void SetCurrentProgram(u32 liveProgram, u8 purge);
  static u32 GetCurrentProgram();

  // Fetches the live ES 2.0 extension entry points once per reset; a failed
  // fetch is tried again next time.
  static void EnsureExtensionEntryPoints();
  static bool ExtensionEntryPointsLoaded();

  // Empties every table but the attribute locations and maps 0 to 0 again.
  static void ClearObjectNameMaps();

  // Viewport-rescale mark: set by glViewport, glBindFramebuffer and the
  // state restore, consumed by the next draw. Survives ClearObjectNameMaps.
  static u8 m_viewportChanged;
  // The viewport as the trace set it (last replayed glViewport or restored
  // viewport): a rescale starts from it, never from the already rescaled
  // live one. Forgotten by ClearObjectNameMaps; none known, no rescale.
  static void SetRecordedViewport(i32 x, i32 y, i32 width, i32 height);
  static bool GetRecordedViewport(i32 viewport[4]);

  // The player's copy of the bytes an element buffer holds (live name), from
  // the replayed glBufferData / glBufferSubData on GL_ELEMENT_ARRAY_BUFFER:
  // the largest index of a draw from a buffer is read from it. Null when the
  // contents are not known (never uploaded there, invalidated, or copied in
  // from a buffer whose bytes are not known). Every other write into a
  // buffer with a copy patches the copy too.
  static void SetElementBytes(u32 liveBuffer, const u8* data, u64 size);
  static void UpdateElementBytes(u32 liveBuffer, u64 offset, const u8* data, u64 size);
  // After glBufferData of size bytes on target into live (0: none bound),
  // from replay or a restore: only an upload to GL_ELEMENT_ARRAY_BUFFER is
  // kept; any other leaves the contents unknown.
  static void NoteBufferData(u32 liveBuffer, u32 target, const void* bytes, i64 size);
  // glCopyBufferSubData between two live buffers.
  static void CopyElementBytes(u32 readBuffer, u32 writeBuffer, u64 readOffset, u64 writeOffset, u64 size);
  static void ForgetElementBytes(u32 liveBuffer);
  static const qv::CZeroedBytes* GetElementBytes(u32 liveBuffer);

  // The client address a replayed glVertexAttribPointer recorded for a live
  // attribute (the library itself is handed null); false when none is known.
  static void SetRecordedClientPointer(u32 liveIndex, u64 recorded);
  static void ForgetRecordedClientPointer(u32 liveIndex);
  static bool GetRecordedClientPointer(u32 liveIndex, u64& recorded);

  // Read access for tests and the state restore.
  static const ShaderTable& Shaders();
  static const ProgramTable& Programs();
};
