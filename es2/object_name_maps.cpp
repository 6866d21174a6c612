/*
 * Translates names, locations and sync handles of the recording into those the live library gave
 * out during replay. The state is static and shared by all callers, without a lock: creating calls
 * fill the tables, later calls look them up, and ClearObjectNameMaps prepares them for a new
 * context. Location lookups go through the current program, so SetCurrentProgram has to run before
 * them. Shader and program records also count attachments and carry postponed deletes, which end
 * in DetachShader, DeleteProgram or SetCurrentProgram. Beside the names it keeps copies of index
 * buffer contents and the recorded client pointers.
 */
#include "es2/object_name_maps.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "es2/es2_host.h"
#include "trace/call_families.h"

namespace {

constexpr u8 kEs2Api = 2;

// The keys differ from table to table. Shaders, programs and syncs are found by recorded name;
// locations and uniform blocks by live program first and recorded number second; elementBytes by
// live buffer and clientPointers by live attribute index.
struct SNameTables {
  ObjectNameMaps::ShaderTable shaders;
  ObjectNameMaps::ProgramTable programs;
  TKindTables<ObjectNameMaps::NameTable> kinds;
  // A live name, not a recorded one; 0 when no program is in use.
  u32 currentProgram = 0;
  ObjectNameMaps::SyncTable syncs;
  std::deque<uintptr_t> unclaimedSyncs;  // oldest first
  ObjectNameMaps::ProgramLocationTables uniformLocations;
  ObjectNameMaps::ProgramLocationTables attribLocations;
  ObjectNameMaps::ProgramNameTables uniformBlocks;
  // Being non-null is itself the mark that the extension entry points are loaded.
  std::unique_ptr<u8> extensionFlag;
  std::map<u32, qv::CZeroedBytes> elementBytes;
  std::map<u32, u64> clientPointers;
};

// Built on first use so that nothing depends on static initialisation order.
SNameTables& Tables() {
  static SNameTables tables;
  return tables;
}

// Returns a copy, so the result stays good when the table changes afterwards.
template <typename Table, typename Key, typename Value>
Value LookUp(const Table& table, Key key, Value absent) {
  const auto* live = table.Find(key);
  return live ? *live : absent;
}

// A program without a table and a table without the entry give the same answer, kUnknownLocation.
i32 LookUpLocation(const ObjectNameMaps::ProgramLocationTables& tables, i32 recorded) {
  const ObjectNameMaps::LocationTable* table = tables.Find(Tables().currentProgram);
  if (!table) return ObjectNameMaps::kUnknownLocation;
  return LookUp(*table, recorded, ObjectNameMaps::kUnknownLocation);
}

}  // namespace

u8 ObjectNameMaps::m_viewportChanged = 0;

namespace {
i32 g_recordedViewport[4] = {};
// Tells a viewport the trace never set from one recorded as all zeros.
bool g_recordedViewportKnown = false;
}  // namespace

void ObjectNameMaps::SetRecordedViewport(i32 x, i32 y, i32 width, i32 height) {
  g_recordedViewport[0] = x;
  g_recordedViewport[1] = y;
  g_recordedViewport[2] = width;
  g_recordedViewport[3] = height;
  g_recordedViewportKnown = true;
}

// Fills the array even when it returns false, with zeros or with numbers from before the last
// clear, so the result has to be tested before they are used.
bool ObjectNameMaps::GetRecordedViewport(i32 viewport[4]) {
  for (int i = 0; i < 4; ++i) viewport[i] = g_recordedViewport[i];
  return g_recordedViewportKnown;
}

TKindTables<ObjectNameMaps::NameTable>& ObjectNameMaps::Kinds() { return Tables().kinds; }

// Null when the name is unknown. Otherwise the pointer leads into the table and must not be used
// after a call that may erase the entry.
ShaderNameRecord* ObjectNameMaps::FindShader(u32 recorded) { return Tables().shaders.Find(recorded); }
ProgramNameRecord* ObjectNameMaps::FindProgram(u32 recorded) { return Tables().programs.Find(recorded); }
// Gives 0 for an unknown handle, which ClaimSync relies on to tell that a handle has no fence yet.
uintptr_t ObjectNameMaps::GetLiveSync(u64 recorded) {
  return LookUp(Tables().syncs, recorded, uintptr_t{0});
}
i32 ObjectNameMaps::GetLiveUniformLocation(i32 recordedLocation) {
  return LookUpLocation(Tables().uniformLocations, recordedLocation);
}
i32 ObjectNameMaps::GetLiveAttribLocation(i32 recordedLocation) {
  return LookUpLocation(Tables().attribLocations, recordedLocation);
}
// Takes the program from the caller instead of the current one, and falls back to the recorded
// index: index 1 without an entry stays 1.
u32 ObjectNameMaps::GetLiveUniformBlockIndex(u32 liveProgram, u32 recordedIndex) {
  const NameTable* blocks = Tables().uniformBlocks.Find(liveProgram);
  return blocks ? LookUp(*blocks, recordedIndex, recordedIndex) : recordedIndex;
}

void ObjectNameMaps::SetSync(u64 recorded, uintptr_t live) { Tables().syncs.FindOrInsert(recorded) = live; }
// Changes only the live name; the other fields of an existing record keep their values, whereas
// SetShader replaces the whole record.
void ObjectNameMaps::SetProgram(u32 recorded, u32 live) {
  Tables().programs.FindOrInsert(recorded).liveName = live;
}
void ObjectNameMaps::SetShader(u32 recorded, u32 live, i32 attachCount, u8 deletePending,
                               u32 shaderType) {
  // The record's fields are in a different order from the parameters, so the initialiser has to
  // follow the record.
  Tables().shaders.FindOrInsert(recorded) = ShaderNameRecord{attachCount, deletePending, live, shaderType};
}
// The first location stored for a program also creates that program's table.
void ObjectNameMaps::SetUniformLocation(u32 liveProgram, i32 recordedLocation, i32 liveLocation) {
  Tables().uniformLocations.FindOrInsert(liveProgram).FindOrInsert(recordedLocation) = liveLocation;
}
void ObjectNameMaps::SetAttribLocation(u32 liveProgram, i32 recordedLocation, i32 liveLocation) {
  Tables().attribLocations.FindOrInsert(liveProgram).FindOrInsert(recordedLocation) = liveLocation;
}
void ObjectNameMaps::SetUniformBlockIndex(u32 liveProgram, u32 recordedIndex, u32 liveIndex) {
  Tables().uniformBlocks.FindOrInsert(liveProgram).FindOrInsert(recordedIndex) = liveIndex;
}

void ObjectNameMaps::RemoveShader(u32 recorded) { Tables().shaders.Erase(recorded); }
void ObjectNameMaps::RemoveProgram(u32 recorded) { Tables().programs.Erase(recorded); }
void ObjectNameMaps::RemoveSync(u64 recorded) { Tables().syncs.Erase(recorded); }

uintptr_t ObjectNameMaps::AddUnclaimedSync(uintptr_t live) {
  // A trace that never waits must not pile up fences.
  constexpr size_t kMostUnclaimed = 256;
  std::deque<uintptr_t>& fences = Tables().unclaimedSyncs;
  fences.push_back(live);
  // Up to 256 fences nothing has to go, and 0 says so. The 257th pushes out the first, which is
  // returned because the queue no longer holds it and only the caller can still release it.
  if (fences.size() <= kMostUnclaimed) return 0;
  const uintptr_t oldest = fences.front();
  fences.pop_front();
  return oldest;
}

// Pairs fences with recorded handles by order: the oldest unclaimed fence goes to the first new
// handle asked for, and the pair is kept. With fences A and B waiting, handle 10 gets A, handle 20
// gets B, and 10 asked again gets A.
uintptr_t ObjectNameMaps::ClaimSync(u64 recorded) {
  // A null handle must not use up a fence that belongs to a later one.
  if (recorded == 0) return 0;
  if (const uintptr_t live = GetLiveSync(recorded)) return live;
  std::deque<uintptr_t>& fences = Tables().unclaimedSyncs;
  // Nothing is stored for the handle here, so a later call can still claim a fence for it.
  if (fences.empty()) return 0;
  const uintptr_t oldest = fences.front();
  fences.pop_front();
  SetSync(recorded, oldest);
  return oldest;
}
// Empties the program's table but leaves it in place; until new locations are stored, lookups
// answer kUnknownLocation.
void ObjectNameMaps::ClearUniformLocations(u32 liveProgram) {
  Tables().uniformLocations.FindOrInsert(liveProgram).Clear();
}

void ObjectNameMaps::AttachShader(u32 recordedProgram, u32 recordedShader) {
  ProgramNameRecord* program = FindProgram(recordedProgram);
  ShaderNameRecord* shader = FindShader(recordedShader);
  if (!program || !shader) return;
  // The slot chosen next holds the recorded shader name. Every type other than GL_FRAGMENT_SHADER
  // goes to the vertex slot.
  ++shader->attachCount;
  (shader->shaderType == GL_FRAGMENT_SHADER ? program->fragmentShader : program->vertexShader) = recordedShader;
}

void ObjectNameMaps::DetachShader(u32 recordedProgram, u32 recordedShader) {
  ProgramNameRecord* program = FindProgram(recordedProgram);
  ShaderNameRecord* shader = FindShader(recordedShader);
  if (!program || !shader) return;
  // The slot is emptied along with the count, or DeleteProgram would later count the same
  // attachment down again.
  --shader->attachCount;
  (shader->shaderType == GL_FRAGMENT_SHADER ? program->fragmentShader : program->vertexShader) = 0;
  // Both conditions are needed: a shader that was never deleted stays known at count 0 and can be
  // attached again.
  if (shader->attachCount <= 0 && shader->deletePending) RemoveShader(recordedShader);
}

void ObjectNameMaps::DeleteProgram(u32 recordedProgram) {
  ProgramNameRecord* program = FindProgram(recordedProgram);
  if (!program) return;
  // The library keeps a deleted program alive while it is in use, so the record must stay too. It
  // is only marked here, and SetCurrentProgram finishes the job once another program is current.
  if (program->liveName == Tables().currentProgram) {
    program->deletePending = 1;
    return;
  }
  const u32 vertex = program->vertexShader;
  const u32 fragment = program->fragmentShader;
  // Each of its shaders once (both places may name the same one), in slot
  // order, as a walk of the table meets them.
  ShaderTable& shaders = Tables().shaders;
  u32 attached[2] = {vertex, fragment};
  if (shaders.SlotOf(fragment) < shaders.SlotOf(vertex)) std::swap(attached[0], attached[1]);
  // With both slots empty the names are both 0, and the single pass finds no shader 0 and changes
  // nothing.
  for (int k = 0; k < (vertex == fragment ? 1 : 2); ++k) {
    ShaderNameRecord* shader = shaders.Find(attached[k]);
    if (!shader) continue;
    // Deleting a program detaches its shaders. A marked shader attached to two programs goes from
    // 2 to 1 with the first deletion and is erased with the second; an unmarked one drops to 0 and
    // stays until its own glDeleteShader.
    if (shader->attachCount == 1 && shader->deletePending) {
      shaders.Erase(attached[k]);
    } else {
      --shader->attachCount;
    }
  }
  RemoveProgram(recordedProgram);
}

void ObjectNameMaps::SetCurrentProgram(u32 liveProgram, u8 purge) {
  SNameTables& tables = Tables();
  // Has to be set before the purge: DeleteProgram compares against it, and with the old value it
  // would only mark the previous program again instead of erasing it.
  tables.currentProgram = liveProgram;
  if (!purge) return;
  for (i32 i = 0; i < tables.programs.Count();) {
    auto* node = tables.programs.Slot(i);
    // The test for the live name also keeps the loop finite. For the current program DeleteProgram
    // erases nothing, and the step after it does not advance i, so the same slot would come up
    // forever.
    if (node->value.deletePending && node->value.liveName != liveProgram) {
      // DeleteProgram erases the node; the last one moves into slot i.
      DeleteProgram(node->key);
      continue;
    }
    ++i;
  }
}

u32 ObjectNameMaps::GetCurrentProgram() { return Tables().currentProgram; }

// Does nothing once loaded, so it can be called before each use.
void ObjectNameMaps::EnsureExtensionEntryPoints() {
  SNameTables& tables = Tables();
  if (tables.extensionFlag) return;
  tables.extensionFlag = std::make_unique<u8>(kEs2Api);
  if (!LoadExtensionEntryPoints(tables.extensionFlag.get())) {
    // Dropping the flag after a failed load lets the next call try again.
    tables.extensionFlag.reset();
  }
}

bool ObjectNameMaps::ExtensionEntryPointsLoaded() { return Tables().extensionFlag != nullptr; }

// Makes no library call: live objects and waiting fences are forgotten here, not deleted.
void ObjectNameMaps::ClearObjectNameMaps() {
  SNameTables& tables = Tables();
  // The next EnsureExtensionEntryPoints will load again for the new context.
  tables.extensionFlag.reset();
  tables.kinds.vertexArrays.Clear();
  tables.kinds.framebuffers.Clear();
  tables.kinds.renderbuffers.Clear();
  tables.kinds.samplers.Clear();
  tables.syncs.Clear();
  tables.unclaimedSyncs.clear();
  tables.kinds.textures.Clear();
  tables.shaders.Clear();
  tables.programs.Clear();
  tables.uniformLocations.Clear();
  tables.uniformBlocks.Clear();
  tables.kinds.buffers.Clear();
  tables.elementBytes.clear();
  tables.clientPointers.clear();
  tables.currentProgram = 0;
  // A new context starts with the surface's own viewport: until the trace
  // sets one, there is nothing recorded to rescale from.
  g_recordedViewportKnown = false;
  // Name 0 is the default object of every kind (no entry for shader 0).
  Set<EObjectKind::kVertexArray>(0, 0);
  Set<EObjectKind::kFramebuffer>(0, 0);
  Set<EObjectKind::kRenderbuffer>(0, 0);
  Set<EObjectKind::kSampler>(0, 0);
  SetSync(0, 0);
  Set<EObjectKind::kTexture>(0, 0);
  // This entry is what lets a recorded glUseProgram(0) find a program and pass 0 on to the
  // library.
  SetProgram(0, 0);
  Set<EObjectKind::kBuffer>(0, 0);
}

void ObjectNameMaps::SetElementBytes(u32 liveBuffer, const u8* data, u64 size) {
  Tables().elementBytes[liveBuffer] = qv::CZeroedBytes(size, data, size);
}

void ObjectNameMaps::UpdateElementBytes(u32 liveBuffer, u64 offset, const u8* data, u64 size) {
  auto it = Tables().elementBytes.find(liveBuffer);
  // Without a copy of the whole buffer a partial write has nothing to go into, so the buffer stays
  // without one.
  if (it == Tables().elementBytes.end()) return;
  // The library refuses a write past the end and changes nothing.
  it->second.Write(offset, data, size);
}

// glBufferData replaces the whole store, so an earlier copy is out of date whatever comes next. It
// is replaced when index data is given, and dropped when the target is another one or the call
// only reserves space. Buffer 0 is no buffer and gets no copy.
void ObjectNameMaps::NoteBufferData(u32 liveBuffer, u32 target, const void* bytes, i64 size) {
  if (liveBuffer == 0) return;
  if (target == GL_ELEMENT_ARRAY_BUFFER && bytes && size >= 0)
    SetElementBytes(liveBuffer, static_cast<const u8*>(bytes), static_cast<u64>(size));
  else
    ForgetElementBytes(liveBuffer);
}

void ObjectNameMaps::CopyElementBytes(u32 readBuffer, u32 writeBuffer, u64 readOffset, u64 writeOffset, u64 size) {
  auto& copies = Tables().elementBytes;
  auto to = copies.find(writeBuffer);
  // A destination without a copy stays without one; a range alone could not rebuild its contents.
  if (to == copies.end()) return;
  // The library refuses a range past the end of the buffer written to, and
  // overlapping ranges within one buffer, and changes nothing.
  if (writeOffset > to->second.size() || size > to->second.size() - writeOffset) return;
  // Within one buffer, 8 bytes from 0 to 4 overlap, since 0 < 12 and 4 < 8; from 0 to 8 they only
  // touch, since 8 < 8 is false, and the copy goes ahead.
  const bool overlap = readBuffer == writeBuffer && readOffset < writeOffset + size && writeOffset < readOffset + size;
  if (overlap) return;
  auto from = copies.find(readBuffer);
  // When the source bytes are not known, the destination's copy no longer matches its buffer and
  // is dropped, as stale indices would be worse than none. The offset is tested before the
  // subtraction so that the unsigned difference cannot wrap.
  if (from == copies.end() || readOffset > from->second.size() || size > from->second.size() - readOffset) {
    copies.erase(to);
    return;
  }
  to->second.Write(writeOffset, from->second.data() + readOffset, size);
}

void ObjectNameMaps::ForgetElementBytes(u32 liveBuffer) { Tables().elementBytes.erase(liveBuffer); }

// Null when no copy is held. The pointer survives changes to other buffers, but not
// ForgetElementBytes for this one.
const qv::CZeroedBytes* ObjectNameMaps::GetElementBytes(u32 liveBuffer) {
  auto it = Tables().elementBytes.find(liveBuffer);
  return it == Tables().elementBytes.end() ? nullptr : &it->second;
}

void ObjectNameMaps::SetRecordedClientPointer(u32 liveIndex, u64 recorded) {
  Tables().clientPointers[liveIndex] = recorded;
}

void ObjectNameMaps::ForgetRecordedClientPointer(u32 liveIndex) { Tables().clientPointers.erase(liveIndex); }

// The result says whether a pointer was recorded, because 0 can itself be a recorded value; on
// false the argument is left as it was.
bool ObjectNameMaps::GetRecordedClientPointer(u32 liveIndex, u64& recorded) {
  auto it = Tables().clientPointers.find(liveIndex);
  if (it == Tables().clientPointers.end()) return false;
  recorded = it->second;
  return true;
}

const ObjectNameMaps::ShaderTable& ObjectNameMaps::Shaders() { return Tables().shaders; }
const ObjectNameMaps::ProgramTable& ObjectNameMaps::Programs() { return Tables().programs; }

void ClearObjectNameMaps() { ObjectNameMaps::ClearObjectNameMaps(); }
