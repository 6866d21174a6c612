/*
 * Translates recorded GL names to live ones and keeps a byte copy of live buffers, from which
 * indexed draws count their vertices. The tables and extension flags sit in one static that all
 * accessor objects share. A draw calls EnsureExtensionEntryPoints before it reads the two Has
 * flags, which stay false until the library has answered.
 */
#include "es1/es1_object_name_maps.h"

#include <algorithm>
#include <memory>

#include "base/has_extension.h"
#include "es1/es1_host.h"
#include "es1/es1_play.h"
#include "es2/es2_host.h"
#include "trace/call_families.h"

namespace {

constexpr u8 kEs1Api = 1;

struct SEs1Tables {
  TKindTables<Es1ObjectNameMaps::NameTable> kinds;  // no samplers in ES 1.1
  Es1ObjectNameMaps::BufferBytesTable bufferBytes;
  // Stays set after a successful fetch and is reset after a failed one, so null means fetch again.
  std::unique_ptr<u8> extensionProbe;
  bool slotExtensionsKnown = false;
  bool hasMatrixPalette = false;
  bool hasPointSizeArray = false;
};

// Built on first use, so a static Es1ObjectNameMaps in another source file finds the tables ready
// whatever the initialization order.
SEs1Tables& Tables() {
  static SEs1Tables tables;
  return tables;
}

}  // namespace

u8 Es1ObjectNameMaps::m_viewportChanged = 0;

Es1ObjectNameMaps::Es1ObjectNameMaps() {
  SEs1Tables& t = Tables();
  // Textures need no entry for 0, since an unknown texture already maps to 0.
  t.kinds.buffers.FindOrInsert(0) = 0;
  t.kinds.renderbuffers.FindOrInsert(0) = 0;
  t.kinds.framebuffers.FindOrInsert(0) = 0;
  t.kinds.vertexArrays.FindOrInsert(0) = 0;
}

TKindTables<Es1ObjectNameMaps::NameTable>& Es1ObjectNameMaps::Kinds() { return Tables().kinds; }

void Es1ObjectNameMaps::SetBufferBytes(u32 live, const void* bytes, u64 size) {
  Tables().bufferBytes.FindOrInsert(live) = qv::CZeroedBytes(size, static_cast<const u8*>(bytes), bytes ? size : 0);
}

void Es1ObjectNameMaps::NoteBufferData(u32 live, const void* bytes, i64 size) {
  if (live == 0) return;
  // The sign is tested before the cast, which would turn -1 into a huge unsigned size. With the
  // copy dropped, a later glDrawElements from this buffer is refused instead of counting vertices
  // from old indices.
  if (size >= 0 && static_cast<u64>(size) <= qv::es1play::kMaxScratchBytes)
    SetBufferBytes(live, bytes, static_cast<u64>(size));
  else
    ForgetBufferBytes(live);
}

void Es1ObjectNameMaps::PatchBufferBytes(u32 live, i64 offset, const void* bytes, i64 size) {
  qv::CZeroedBytes* copy = Tables().bufferBytes.Find(live);
  // Outside the copy the library raised GL_INVALID_VALUE and wrote nothing.
  if (!copy || !bytes || offset < 0 || size < 0) return;
  copy->Write(static_cast<u64>(offset), static_cast<const u8*>(bytes), static_cast<u64>(size));
}

const qv::CZeroedBytes* Es1ObjectNameMaps::FindBufferBytes(u32 live) { return Tables().bufferBytes.Find(live); }
void Es1ObjectNameMaps::ForgetBufferBytes(u32 live) { Tables().bufferBytes.Erase(live); }

void Es1ObjectNameMaps::EnsureExtensionEntryPoints() {
  SEs1Tables& t = Tables();
  if (!t.extensionProbe) {
    t.extensionProbe = std::make_unique<u8>(kEs1Api);
    if (!LoadExtensionEntryPoints(t.extensionProbe.get())) t.extensionProbe.reset();
  }
  if (t.slotExtensionsKnown) return;
  // Read once per clear, not on every draw; without an answer (no context
  // yet) both count as absent and the next draw asks again.
  SEs1Host* host = GetEs1Host();
  if (!host || !host->core.glGetString) return;
  const char* extensions = reinterpret_cast<const char*>(host->core.glGetString(GL_EXTENSIONS));
  if (!extensions) return;
  t.hasMatrixPalette = HasExtension(extensions, "GL_OES_matrix_palette");
  t.hasPointSizeArray = HasExtension(extensions, "GL_OES_point_size_array");
  t.slotExtensionsKnown = true;
}

bool Es1ObjectNameMaps::HasMatrixPalette() { return Tables().hasMatrixPalette; }
bool Es1ObjectNameMaps::HasPointSizeArray() { return Tables().hasPointSizeArray; }

void Es1ObjectNameMaps::ClearEs1ObjectNameMaps() {
  SEs1Tables& t = Tables();
  t.kinds.vertexArrays.Clear();
  t.kinds.buffers.Clear();
  t.kinds.textures.Clear();
  // Copies are keyed by live name, and the library may give a name out again, so a stale copy
  // could pass for another buffer's indices.
  t.bufferBytes.Clear();
  t.extensionProbe.reset();
  t.slotExtensionsKnown = t.hasMatrixPalette = t.hasPointSizeArray = false;
  t.kinds.buffers.FindOrInsert(0) = 0;
  t.kinds.vertexArrays.FindOrInsert(0) = 0;
}


void ClearEs1ObjectNameMaps() { Es1ObjectNameMaps::ClearEs1ObjectNameMaps(); }
