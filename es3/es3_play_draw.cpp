// Replay of the ES 3.0 draws. The two indexed draws point every enabled
// client-side array at the vertex data recorded with them, as the ES 2.0
// draws do; glDrawArraysInstanced records none, so it is not issued while
// an array reads client memory. Every draw is held to its enabled buffers,
// and one without an enabled array to a number of vertices.
#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "calls/replay_context.h"
#include "es2/es2_messages.h"
#include "es3/es3_messages.h"
#include "es3/es3_play.h"

using namespace qv::es2play;
using namespace qv::es3play;
using namespace qv::client;
using A = Es3Args;
namespace text = qv::es3_play_text;

namespace {

// What the two indexed draws share once their arguments are taken.
struct SIndexedDraw {
  GLsizei count;
  GLenum type;
  bool negative;    // a negative count or instance count
  u64 instances;    // 1 for glDrawRangeElements
  bool range;       // glDrawRangeElements: extra arrays disabled, [start, end] given
  GLuint start, end;
  const SDataPtr& indices;
  u64 offset;       // into the bound element buffer
  const SVertexBlockList& blocks;
};

// A draw without an enabled array draws vertices that are all alike: more
// of them only cost time. count (when cutCount: an array draw's) and then
// instances are cut so that count x instances stays within
// kMostVerticesWithoutArrays, with one instance at least; printed when cut.
void CapWithoutArrays(const char* apiName, bool cutCount, GLsizei& count, GLsizei& instances) {
  if (count <= 0 || instances <= 0 || u64(count) * u64(instances) <= u64(kMostVerticesWithoutArrays)) return;
  const GLsizei drawnCount = cutCount ? std::min(count, kMostVerticesWithoutArrays) : count;
  const GLsizei drawnInstances = std::max<GLsizei>(1, std::min(instances, kMostVerticesWithoutArrays / drawnCount));
  if (drawnCount == count && drawnInstances == instances) return;
  qv::LogMessage(text::kInstancedVertexCap, apiName, count, instances, drawnCount, drawnInstances);
  count = drawnCount;
  instances = drawnInstances;
}

// The largest index of count indices at offset in the bound element buffer,
// read from the live buffer; false when it cannot be mapped there.
bool ElementBufferVertices(SEs3Play& play, const SIndexedDraw& d, SDrawVertices& vertices) {
  const u32 indexBytes = IndexBytes(d.type);
  if (indexBytes == 0 || d.count <= 0) {
    vertices.count = 0;
    return true;
  }
  const u64 length = u64(d.count) * indexBytes;
  const void* mapped = play.gl.glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(d.offset),
                                                static_cast<GLsizeiptr>(length), GL_MAP_READ_BIT);
  if (!mapped) {
    Need(play.host.core.glGetError, "glGetError")();  // the refused map is not the draw's error
    return false;
  }
  IndexedVertices(play.host, static_cast<const u8*>(mapped), indexBytes, u64(d.count), vertices);
  play.gl.glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
  return true;
}

// A driver may read a range draw's client arrays over all of [start, end]:
// when end lies past the vertices the blocks hold, the range is narrowed to
// the indices drawn, and never widened. False, printed, when no part of
// [start, end] holds them.
bool HeldRange(const char* apiName, const SIndexedDraw& d, const SDrawVertices& drawn, u64 held, GLuint& start,
               GLuint& end) {
  start = d.start;
  end = d.end;
  if (!d.range || d.end < d.start || u64(d.end) < held || drawn.count == 0) return true;
  start = static_cast<GLuint>(std::max(u64(d.start), drawn.smallest));
  end = static_cast<GLuint>(std::min(u64(d.end), drawn.count - 1));
  if (start <= end) return true;
  qv::LogMessage(text::kRangeOutsideIndices, apiName, d.start, d.end);
  return false;
}

// issue(indices, start, end, withArrays) makes the draw; withArrays: an array
// is enabled.
template <class Issue>
EPlay PlayIndexedDraw(SEs3Play& play, const SIndexedDraw& d, Issue&& issue) {
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  ApplyPendingViewportRescale(play.host, play.player.m_defaultFramebuffer);
  GLint elementBuffer = 0, arrayBuffer = 0;
  GL(glGetIntegerv)(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

  SDrawVertices vertices;
  vertices.negative = d.negative;
  SClientArrayOptions options;
  options.instances = d.instances;
  std::vector<GLuint> disabled;
  if (d.range) options.disabled = &disabled;
  u32 enabled = 0;
  options.enabledArrays = &enabled;
  options.unknownRangeText = text::kUnknownElementRange;
  u64 held = 0;
  options.verticesHeld = &held;
  if (elementBuffer == 0) {
    if (!ClientIndexRange(play.host, play.ApiName(), d.indices, d.count, d.type, vertices)) return EPlay::kFailed;
    vertices.known = true;  // also for no indices read
  } else {
    if (!ElementBufferHolds(play.host, play.ApiName(), d.count, d.type, d.offset)) return EPlay::kFailed;
    options.findVertices = [&](SDrawVertices& v) {
      if (!ElementBufferVertices(play, d, v)) return false;
      vertices = v;  // a range is narrowed by them
      return true;
    };
  }

  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  // ES 3.0 blocks carry no attribute kinds, so the no-data line is never the
  // kinds' one.
  const bool pointed = PointClientArrays(play.host, play.ApiName(), d.blocks, vertices, play.ApiName(), options);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  // The disabled arrays come back after the draw: later draws of the
  // application may read them.
  const auto reenable = [&] {
    for (GLuint index : disabled) GL(glEnableVertexAttribArray)(index);
  };
  GLuint start = 0, end = 0;
  if (!pointed || !HeldRange(play.ApiName(), d, vertices, held, start, end)) {
    ReleaseClientArrays(play.host);
    reenable();
    return EPlay::kFailed;
  }
  // Both checks run whatever the check flag says, so a draw's error is
  // printed; they decide the result only when checks are on.
  bool clean = CheckEs2Error(play.player) != 0;
  issue(elementBuffer == 0 ? static_cast<const void*>(d.indices.data.get())
                           : reinterpret_cast<const void*>(static_cast<uintptr_t>(d.offset)),
        start, end, enabled != 0);
  ReleaseClientArrays(play.host);
  clean = (CheckEs2Error(play.player) != 0) && clean;
  reenable();
#undef GL
  if (play.player.m_checkErrors && !clean) return EPlay::kFailed;
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es3play {

EPlay Play(SEs3Play& play, A::glDrawRangeElements) {
  using Args = A::glDrawRangeElements;
  auto* call = dynamic_cast<CEs3_glDrawRangeElements_v1*>(&play.call);
  if (!call) return EPlay::kFailed;
  const GLsizei count = play.Value<Args::count>();
  const SIndexedDraw d{count,
                       play.Value<Args::type>(),
                       count < 0,
                       1,
                       true,
                       play.Value<Args::start>(),
                       play.Value<Args::end>(),
                       call->m_indices,
                       call->m_indicesOffset.value,
                       call->m_vertexData};
  return PlayIndexedDraw(play, d, [&](const void* indices, GLuint start, GLuint end, bool) {
    play.gl.glDrawRangeElements(play.Value<Args::mode>(), start, end, count, d.type, indices);
  });
}

EPlay Play(SEs3Play& play, A::glDrawElementsInstanced) {
  using Args = A::glDrawElementsInstanced;
  auto* call = dynamic_cast<CEs3_glDrawElementsInstanced_v1*>(&play.call);
  if (!call) return EPlay::kFailed;
  const GLsizei count = play.Value<Args::count>();
  const GLsizei instanceCount = play.Value<Args::instanceCount>();
  const SIndexedDraw d{count,
                       play.Value<Args::type>(),
                       count < 0 || instanceCount < 0,
                       instanceCount > 0 ? u64(instanceCount) : 0,
                       false,
                       0,
                       0,
                       call->m_indices.indices,
                       call->m_indices.offset.value,
                       call->m_vertexData};
  return PlayIndexedDraw(play, d, [&](const void* indices, GLuint, GLuint, bool withArrays) {
    GLsizei drawn = count, instances = instanceCount;
    if (!withArrays) CapWithoutArrays(play.ApiName(), false, drawn, instances);
    play.gl.glDrawElementsInstanced(play.Value<Args::mode>(), count, d.type, indices, instances);
  });
}

// No vertex data is recorded with this draw: an enabled client-side array
// would read an address of the recording or a block already released. The
// buffer-backed ones must hold first + count rows, and an instanced one a
// row every divisor instances, as in glDrawArrays.
EPlay Play(SEs3Play& play, A::glDrawArraysInstanced) {
  using Args = A::glDrawArraysInstanced;
  static const SVertexBlockList kNoBlocks;
  const GLint first = play.Value<Args::first>();
  GLsizei count = play.Value<Args::count>(), instances = play.Value<Args::primcount>();
  SDrawVertices vertices;
  if (!ArrayDrawVertices(play.ApiName(), first, count, vertices)) return EPlay::kFailed;
  vertices.negative = vertices.negative || instances < 0;
  ApplyPendingViewportRescale(play.host, play.player.m_defaultFramebuffer);
  SClientArrayOptions options;
  options.instances = instances > 0 ? u64(instances) : 0;
  u32 enabled = 0;
  options.enabledArrays = &enabled;
  SEs2CoreTable& h = play.host.core;
  GLint arrayBuffer = 0;
  Need(h.glGetIntegerv, "glGetIntegerv")(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  Need(h.glBindBuffer, "glBindBuffer")(GL_ARRAY_BUFFER, 0);
  const bool pointed = PointClientArrays(play.host, play.ApiName(), kNoBlocks, vertices, play.ApiName(), options);
  h.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return EPlay::kFailed;
  if (enabled == 0) CapWithoutArrays(play.ApiName(), true, count, instances);
  play.gl.glDrawArraysInstanced(play.Value<Args::mode>(), first, count, instances);
  // Arrays turned off for the draw come back on.
  ReleaseClientArrays(play.host);
  return EPlay::kCheck;
}

}  // namespace qv::es3play
