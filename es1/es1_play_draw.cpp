// Replay of the ES 1.1 draws: every enabled client-side array is pointed at
// the vertex data recorded with the draw, and a draw that would read past
// that data, past an enabled buffer, or from an address of the recording, is
// not issued. Then the
// viewport is rescaled to the live window when a glViewport asked for it.
#include <array>
#include <vector>

#include "base/log.h"
#include "calls/replay_context.h"
#include "es1/es1_messages.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_play.h"
#include "es2/client_arrays.h"
#include "es2/es2_messages.h"

using namespace qv::es1play;
namespace text = qv::es1_play_text;
using M = Es1ObjectNameMaps;
using qv::client::IndexBytes;
using qv::client::LargestIndex;

namespace {

#define GL(fn) Need(play.host.core.fn, #fn)

// The client arrays in the order they are visited, by the kind their
// recorded blocks carry. sizeQuery 0: a fixed number of components.
struct SSlot {
  int kind;
  GLenum cap, sizeQuery, typeQuery, strideQuery, bindingQuery, pointerQuery;
  GLint fixedSize;
};
constexpr int kColorKind = 0, kNormalKind = 1, kPointSizeKind = 3, kMatrixIndexKind = 4, kWeightKind = 5,
              kTextureKind = 6;
constexpr std::array<SSlot, 6> kSlots{{
    {kColorKind, GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
     GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, 0},
    {kNormalKind, GL_NORMAL_ARRAY, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_BUFFER_BINDING,
     GL_NORMAL_ARRAY_POINTER, 3},
    {2, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
     GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, 0},
    {kPointSizeKind, GL_POINT_SIZE_ARRAY_OES, 0, GL_POINT_SIZE_ARRAY_TYPE_OES, GL_POINT_SIZE_ARRAY_STRIDE_OES,
     GL_POINT_SIZE_ARRAY_BUFFER_BINDING_OES, GL_POINT_SIZE_ARRAY_POINTER_OES, 1},
    {kMatrixIndexKind, GL_MATRIX_INDEX_ARRAY_OES, GL_MATRIX_INDEX_ARRAY_SIZE_OES, GL_MATRIX_INDEX_ARRAY_TYPE_OES,
     GL_MATRIX_INDEX_ARRAY_STRIDE_OES, GL_MATRIX_INDEX_ARRAY_BUFFER_BINDING_OES, GL_MATRIX_INDEX_ARRAY_POINTER_OES, 0},
    {kWeightKind, GL_WEIGHT_ARRAY_OES, GL_WEIGHT_ARRAY_SIZE_OES, GL_WEIGHT_ARRAY_TYPE_OES, GL_WEIGHT_ARRAY_STRIDE_OES,
     GL_WEIGHT_ARRAY_BUFFER_BINDING_OES, GL_WEIGHT_ARRAY_POINTER_OES, 0},
}};
constexpr int kMostUnits = 8;

// Bytes of one element of a tightly packed array; a size the library
// refused at the pointer call counts 4 components.
u64 ElementBytes(GLint size, GLenum type) {
  return qv::client::VertexBytes((size >= 1 && size <= 4) ? size : 4, type);
}

struct SPlanned {
  int kind;
  GLint size;
  GLenum type;
  const SDataPtr* block;
};

// An enabled client array the draw has no data for; unit: a texture unit's
// coordinate array, -1 for the others.
struct SSwitchedOff {
  GLenum cap;
  int unit;
};

// One draw's plan: which recorded block each enabled client array gets, and
// which arrays are off while it draws.
struct SDraw {
  SEs1Play& play;
  bool elements;
  const TStoredList<SDataPtr*>* blocks;  // null when the listing holds none
  const TStoredList<int>* kinds;
  const char* noDataText;
  u64 vertices = 0;  // elements the draw reads from each array
  bool verticesKnown = true;
  size_t next = 0;  // running block position of the layout without kinds
  std::array<SPlanned, kSlots.size() + kMostUnits> planned{};
  size_t plannedCount = 0;
  std::array<SSwitchedOff, kSlots.size() + kMostUnits> off{};
  size_t offCount = 0;
  GLuint sizedBuffer = 0;  // the buffer sizedBytes is the size of; 0: none yet
  u64 sizedBytes = 0;

  size_t BlockCount() const { return blocks ? blocks->size() : 0; }
  bool KindsRecorded() const { return kinds && !kinds->empty() && (*kinds)[0] != -1; }
  // The first block recorded for the kind; null without one, or without
  // recorded kinds.
  const SDataPtr* BlockOfKind(int kind) const {
    if (!KindsRecorded()) return nullptr;
    for (size_t j = 0; j < kinds->size() && j < BlockCount(); ++j)
      if ((*kinds)[j] == kind) return (*blocks)[j];
    return nullptr;
  }

  // An array enabled and never pointed (a null pointer) has no data unless a
  // block of its kind was recorded: it is off for the draw, as the library
  // must not read through null, and on again after it.
  bool SwitchedOff(GLenum cap, int unit, int kind) {
    if (BlockOfKind(kind)) return false;
    off[offCount++] = {cap, unit};
    return true;
  }

  // Chooses and checks the block of an enabled client-memory array.
  bool Plan(int kind, GLint size, GLenum type) {
    const SDataPtr* block = nullptr;
    if (KindsRecorded()) {
      block = BlockOfKind(kind);
      if (!block) {
        qv::LogMessage("%s", noDataText);
        return false;
      }
    } else {
      if (next >= BlockCount()) {
        qv::LogMessage(text::kNoVertexData, play.ApiName(), kind);
        return false;
      }
      block = (*blocks)[next++];
    }
    const u64 needed = vertices * ElementBytes(size, type);
    if (verticesKnown && needed > block->size) {
      qv::LogMessage(text::kShortVertexBlock, play.ApiName(), kind, static_cast<unsigned long long>(block->size),
                     static_cast<unsigned long long>(needed));
      return false;
    }
    planned[plannedCount++] = {kind, size, type, block};
    return true;
  }

  // An array sourced from a buffer: the library reads the vertices from the
  // buffer at the array's offset, which must hold them. Expects
  // GL_ARRAY_BUFFER bound to 0 and leaves it so.
  bool BufferHolds(int kind, GLint buffer, GLint size, GLenum type, GLenum strideQuery, GLenum pointerQuery) {
    if (!verticesKnown || vertices == 0) return true;
    GLint stride = 0;
    void* offset = nullptr;
    GL(glGetIntegerv)(strideQuery, &stride);
    GL(glGetPointerv)(pointerQuery, &offset);
    // Interleaved arrays share one buffer: it is asked its size once.
    if (static_cast<GLuint>(buffer) != sizedBuffer) {
      sizedBuffer = static_cast<GLuint>(buffer);
      GLint held = 0;
      GL(glBindBuffer)(GL_ARRAY_BUFFER, sizedBuffer);
      GL(glGetBufferParameteriv)(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &held);
      GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
      sizedBytes = held > 0 ? static_cast<u64>(held) : 0;
    }
    const u64 needed =
        qv::client::ArrayReadEnd(reinterpret_cast<uintptr_t>(offset), vertices, stride, ElementBytes(size, type));
    if (needed <= sizedBytes) return true;
    qv::LogMessage(text::kShortArrayBuffer, play.ApiName(), kind, static_cast<unsigned long long>(sizedBytes),
                   static_cast<unsigned long long>(needed));
    return false;
  }
};

// Queries every array afresh; re-points nothing.
bool PlanSlots(SDraw& d) {
  SEs1Play& play = d.play;
  for (const SSlot& s : kSlots) {
    // Libraries without these extensions refuse their enables.
    if (s.kind == kPointSizeKind && !M::HasPointSizeArray()) continue;
    if ((s.kind == kMatrixIndexKind || s.kind == kWeightKind) && !M::HasMatrixPalette()) continue;
    if (!GL(glIsEnabled)(s.cap)) continue;
    if (s.kind == kMatrixIndexKind && !d.elements) {
      if (!play.host.ext[kEs1MatrixIndexPointerSlot.index]) continue;
      play.player.m_lastGlError = GL(glGetError)();
    }
    GLint size = s.fixedSize, type = 0, binding = 0;
    void* pointer = nullptr;
    if (s.sizeQuery) GL(glGetIntegerv)(s.sizeQuery, &size);
    GL(glGetIntegerv)(s.typeQuery, &type);
    GL(glGetIntegerv)(s.bindingQuery, &binding);
    GL(glGetPointerv)(s.pointerQuery, &pointer);
    if (binding != 0) {  // sourced from a buffer object: no block
      if (!d.BufferHolds(s.kind, binding, size, static_cast<GLenum>(type), s.strideQuery, s.pointerQuery))
        return false;
      continue;
    }
    if (!pointer && !(d.elements && s.kind == kNormalKind) && d.SwitchedOff(s.cap, -1, s.kind)) continue;
    if (!d.Plan(s.kind, size, static_cast<GLenum>(type))) return false;
  }
  GLint units = 0, kept = GL_TEXTURE0;
  GL(glGetIntegerv)(GL_MAX_TEXTURE_UNITS, &units);
  GL(glGetIntegerv)(GL_CLIENT_ACTIVE_TEXTURE, &kept);
  bool planned = true;
  for (int u = 0; u < kMostUnits && u < units && planned; ++u) {
    GL(glClientActiveTexture)(GL_TEXTURE0 + static_cast<GLenum>(u));
    // Most units have no array: they are asked nothing more.
    if (GL(glIsEnabled)(GL_TEXTURE_COORD_ARRAY) != GL_TRUE) continue;
    GLint size = 0, type = 0, binding = 0;
    void* pointer = nullptr;
    GL(glGetIntegerv)(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &binding);
    GL(glGetIntegerv)(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
    GL(glGetIntegerv)(GL_TEXTURE_COORD_ARRAY_TYPE, &type);
    if (binding != 0) {
      planned = d.BufferHolds(kTextureKind + u, binding, size, static_cast<GLenum>(type),
                              GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER);
      continue;
    }
    GL(glGetPointerv)(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    if (!pointer && d.SwitchedOff(GL_TEXTURE_COORD_ARRAY, u, kTextureKind + u)) continue;
    planned = d.Plan(kTextureKind + u, size, static_cast<GLenum>(type));
  }
  if (units > 0) GL(glClientActiveTexture)(static_cast<GLenum>(kept));
  if (!planned) return false;
  if (!d.elements && d.plannedCount > 0 && play.Value<Es1Args::glDrawArrays::first>() < 0) {
    qv::LogMessage(text::kNegativeFirst, play.Value<Es1Args::glDrawArrays::first>());
    return false;
  }
  return true;
}

template <class Entry>
Entry ExtensionEntry(SEs1Play& play, const SEs1ExtensionSlot& slot) {
  return reinterpret_cast<Entry>(Need(play.host.ext[slot.index], slot.name));
}

void ApplyPlan(SDraw& d) {
  SEs1Play& play = d.play;
  GLint kept = -1;
  for (size_t i = 0; i < d.plannedCount; ++i) {
    const SPlanned& p = d.planned[i];
    const void* bytes = p.block->data.get();
    switch (p.kind) {
      case kColorKind: GL(glColorPointer)(p.size, p.type, 0, bytes); break;
      case kNormalKind: GL(glNormalPointer)(p.type, 0, bytes); break;
      case 2: GL(glVertexPointer)(p.size, p.type, 0, bytes); break;
      case kPointSizeKind: GL(glPointSizePointerOES)(p.type, 0, bytes); break;
      case kMatrixIndexKind:
        ExtensionEntry<PFNGLMATRIXINDEXPOINTEROESPROC>(play, kEs1MatrixIndexPointerSlot)(p.size, p.type, 0, bytes);
        break;
      case kWeightKind:
        ExtensionEntry<PFNGLWEIGHTPOINTEROESPROC>(play, kEs1WeightPointerSlot)(p.size, p.type, 0, bytes);
        break;
      default:
        if (kept == -1) GL(glGetIntegerv)(GL_CLIENT_ACTIVE_TEXTURE, &kept);
        GL(glClientActiveTexture)(GL_TEXTURE0 + static_cast<GLenum>(p.kind - kTextureKind));
        GL(glTexCoordPointer)(p.size, p.type, 0, bytes);
    }
  }
  if (kept != -1) GL(glClientActiveTexture)(static_cast<GLenum>(kept));
}

// Turns the arrays the draw has no data for off (or on again after it).
void SwitchArrays(SDraw& d, bool on) {
  SEs1Play& play = d.play;
  GLint kept = -1;
  for (size_t i = 0; i < d.offCount; ++i) {
    const SSwitchedOff& o = d.off[i];
    if (o.unit >= 0) {
      if (kept == -1) GL(glGetIntegerv)(GL_CLIENT_ACTIVE_TEXTURE, &kept);
      GL(glClientActiveTexture)(GL_TEXTURE0 + static_cast<GLenum>(o.unit));
    }
    if (on) {
      GL(glEnableClientState)(o.cap);
    } else {
      GL(glDisableClientState)(o.cap);
    }
  }
  if (kept != -1) GL(glClientActiveTexture)(static_cast<GLenum>(kept));
}

// After a glViewport, the first issued draw scales the live viewport by
// live / recorded window size, when it draws to the window.
void RescaleViewport(SEs1Play& play) {
  using qv::client::ViewportValue;
  if (!M::m_viewportChanged) return;
  M::m_viewportChanged = 0;
  GLint bound = 0;
  GL(glGetIntegerv)(GL_FRAMEBUFFER_BINDING_OES, &bound);
  qv::client::SWindowScale s;
  if (!qv::client::WindowRescaleNeeded(bound, play.player.m_defaultFramebuffer, s)) return;
  GLint v[4] = {};
  GL(glGetIntegerv)(GL_VIEWPORT, v);
  GL(glViewport)(ViewportValue(static_cast<double>(v[0]) * s.liveWidth / s.recordedWidth),
                 ViewportValue(static_cast<double>(v[1]) * s.liveHeight / s.recordedHeight),
                 ViewportValue(static_cast<double>(v[2]) / s.recordedWidth * s.liveWidth),
                 ViewportValue(static_cast<double>(v[3]) / s.recordedHeight * s.liveHeight));
}

// The vertex blocks and kinds of the draw's listing; none when the trace
// was recorded without data.
template <auto BlocksPos, auto KindsPos>
void TakeBlocks(SDraw& d) {
  if (d.play.info.GetParamCount() <= size_t(KindsPos)) return;
  d.blocks = &d.play.Get<BlocksPos>().items;
  d.kinds = &d.play.Get<KindsPos>().items;
}

// How many vertices glDrawElements reads, from its client indices or the
// player's copy of the bound element buffer; false when it cannot be drawn.
bool CountIndexedVertices(SDraw& d, GLint elementBuffer, const u8** clientIndices) {
  using A = Es1Args::glDrawElements;
  SEs1Play& play = d.play;
  const GLsizei count = play.Value<A::count>();
  const GLenum type = play.Value<A::type>();
  const u32 indexBytes = IndexBytes(type);
  const u64 read = count > 0 ? static_cast<u64>(count) * indexBytes : 0;
  d.verticesKnown = indexBytes != 0 || count <= 0;
  if (elementBuffer == 0) {
    const SDataPtr& indices = play.Get<A::indices>();
    if (!qv::client::ClientIndicesHeld("glDrawElements", indices.data.get(), indices.size, count, type)) return false;
    *clientIndices = indices.data.get();
    if (read) d.vertices = LargestIndex(indices.data.get(), indexBytes, static_cast<u64>(count)) + 1;
    return true;
  }
  if (read == 0) return true;
  const qv::CZeroedBytes* copy = M::FindBufferBytes(static_cast<u32>(elementBuffer));
  if (!copy) {
    qv::LogMessage(text::kNoElementBytes, static_cast<unsigned>(elementBuffer));
    return false;
  }
  const u64 offset = play.Value<A::indicesOffset>();
  if (offset > copy->size() || read > copy->size() - offset) {
    qv::LogMessage(text::kShortElementBuffer, static_cast<unsigned>(elementBuffer),
                   static_cast<unsigned long long>(copy->size()), static_cast<unsigned long long>(read),
                   static_cast<unsigned long long>(offset));
    return false;
  }
  d.vertices = LargestIndex(copy->data() + offset, indexBytes, static_cast<u64>(count)) + 1;
  return true;
}

// glDrawArrays and glDrawElements (play.id says which).
EPlay PlayDraw(SEs1Play& play) {
  const bool elements = play.id == Es1Id::glDrawElements;
  SDraw d{play, elements, nullptr, nullptr,
          elements ? qv::es2_play_text::kDrawElementsNoData : qv::es2_play_text::kDrawArraysNoData};
  if (elements)
    TakeBlocks<Es1Args::glDrawElements::vertData, Es1Args::glDrawElements::vertDataKinds>(d);
  else
    TakeBlocks<Es1Args::glDrawArrays::vertData, Es1Args::glDrawArrays::vertDataKinds>(d);

  GLint elementBuffer = 0, arrayBuffer = 0;
  const u8* clientIndices = nullptr;
  if (elements) {
    GL(glGetIntegerv)(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    if (!CountIndexedVertices(d, elementBuffer, &clientIndices)) return EPlay::kFailed;
  } else {
    using A = Es1Args::glDrawArrays;
    const GLint first = play.Value<A::first>();
    const GLsizei count = play.Value<A::count>();
    // A negative first is refused once an array is planned.
    if (count > 0 && first >= 0) d.vertices = static_cast<u64>(first) + static_cast<u64>(count);
  }

  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  M::EnsureExtensionEntryPoints();
  const bool planned = PlanSlots(d);
  if (planned) {
    ApplyPlan(d);
    SwitchArrays(d, false);
  }
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!planned) return EPlay::kFailed;

  RescaleViewport(play);
  if (elements) {
    using A = Es1Args::glDrawElements;
    const void* indices = elementBuffer == 0 ? static_cast<const void*>(clientIndices)
                                             : reinterpret_cast<const void*>(static_cast<uintptr_t>(
                                                   play.Value<A::indicesOffset>()));
    GL(glDrawElements)(play.Value<A::mode>(), play.Value<A::count>(), play.Value<A::type>(), indices);
  } else {
    using A = Es1Args::glDrawArrays;
    GL(glDrawArrays)(play.Value<A::mode>(), play.Value<A::first>(), play.Value<A::count>());
  }
  SwitchArrays(d, true);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es1play {

EPlay Play(SEs1Play& play, Es1Args::glDrawArrays) { return PlayDraw(play); }
EPlay Play(SEs1Play& play, Es1Args::glDrawElements) { return PlayDraw(play); }

}  // namespace qv::es1play
#undef GL
