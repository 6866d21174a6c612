// Replay of glDrawArrays and glDrawElements: every enabled client-side array
// is pointed at the vertex data recorded with the draw (and at null again
// after it), and a draw that would read past that data, past a bound
// buffer, or from an address of the recording, is not issued.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <GLES3/gl3.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include "base/log.h"
#include "calls/replay_context.h"
#include "es2/es2_calls.h"
#include "es2/es2_messages.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"

using namespace qv::es2play;
using namespace qv::client;
using A = Es2Args;
namespace text = qv::es2_play_text;

namespace {

// Calls use(draw) with the call as the first class of Layout that it is;
// false when it is none of them.
template <class... Layout, class F>
bool AsLayout(CApiCall& call, F&& use) {
  return ([&] {
    const auto* draw = dynamic_cast<const Layout*>(&call);
    if (draw) use(*draw);
    return draw != nullptr;
  }() || ...);
}

// True when the call's description lists the vertex blocks; else prints
// noDataText: a trace recorded without data lists none, and the oldest
// layouts have none.
bool HasVertexData(const CGenCallInfo& info, const SVertexBlockList* blocks, const char* noDataText) {
  const std::vector<SApiTypeBase*>* params = info.GetParams();
  if (blocks && params && std::find(params->begin(), params->end(), &blocks->vertexData) != params->end())
    return true;
  qv::LogMessage("%s", noDataText);
  return false;
}

}  // namespace

namespace qv::es2play {

GLenum BufferBindingOf(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER: return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER: return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_COPY_READ_BUFFER: return GL_COPY_READ_BUFFER_BINDING;
    case GL_COPY_WRITE_BUFFER: return GL_COPY_WRITE_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER: return GL_PIXEL_PACK_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER: return GL_PIXEL_UNPACK_BUFFER_BINDING;
    case GL_TRANSFORM_FEEDBACK_BUFFER: return GL_TRANSFORM_FEEDBACK_BUFFER_BINDING;
    case GL_UNIFORM_BUFFER: return GL_UNIFORM_BUFFER_BINDING;
    default: return 0;
  }
}

EPlay Play(SEs2Play& play, A::glDrawArrays) {
  using Args = A::glDrawArrays;
  const SVertexBlockList* blocks = nullptr;
  AsLayout<CEs2_glDrawArrays_v1, CEs2_glDrawArrays_v14>(play.call,
                                                         [&](const auto& draw) { blocks = &draw.m_vertexData; });
  if (!HasVertexData(play.info, blocks, text::kDrawArraysNoData)) return EPlay::kFailed;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.Value<Args::mode>();
  const GLint first = play.Value<Args::first>();
  GLsizei count = play.Value<Args::count>();
  SDrawVertices vertices;
  if (!ArrayDrawVertices(play.ApiName(), first, count, vertices)) return EPlay::kFailed;

  ApplyPendingViewportRescale(play.host, play.player.m_defaultFramebuffer);
  GLint arrayBuffer = 0;
  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  GL(glGetError)();
  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  u32 enabled = 0;
  SClientArrayOptions options;
  options.enabledArrays = &enabled;
  const bool pointed =
      PointClientArrays(play.host, play.ApiName(), *blocks, vertices, text::kDrawArraysNoData, options);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return EPlay::kFailed;
  if (enabled == 0 && count > kMostVerticesWithoutArrays) {
    qv::LogMessage(text::kVertexCap, play.ApiName(), count, kMostVerticesWithoutArrays);
    count = kMostVerticesWithoutArrays;
  }
  GL(glDrawArrays)(mode, first, count);
  ReleaseClientArrays(play.host);
#undef GL
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glDrawElements) {
  using Args = A::glDrawElements;
  const SIndicesOrOffset* indexArg = nullptr;
  const SVertexBlockList* blocks = nullptr;
  AsLayout<CEs2_glDrawElements_v7, CEs2_glDrawElements_v14>(play.call, [&](const auto& draw) {
    indexArg = &draw.m_indices;
    blocks = &draw.m_vertexData;
  });
  if (!HasVertexData(play.info, blocks, text::kDrawElementsNoData)) return EPlay::kFailed;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.Value<Args::mode>();
  const GLsizei count = play.Value<Args::count>();
  const GLenum type = play.Value<Args::type>();
  const u64 offset = indexArg->offset.value;

  ApplyPendingViewportRescale(play.host, play.player.m_defaultFramebuffer);
  GLint elementBuffer = 0, arrayBuffer = 0;
  GL(glGetIntegerv)(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

  const u8* indices = nullptr;
  SDrawVertices vertices;
  if (!ElementDrawIndices(play.host, play.ApiName(), count, type, indexArg->indices,
                          static_cast<u32>(elementBuffer), offset, indices, vertices))
    return EPlay::kFailed;

  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  const bool pointed = PointClientArrays(play.host, play.ApiName(), *blocks, vertices, text::kDrawElementsNoData);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return EPlay::kFailed;

  // Both checks run whatever the check flag says, so a draw's error is
  // printed; they decide the result only when checks are on.
  bool clean = CheckEs2Error(play.player) != 0;
  if (elementBuffer == 0) {
    GL(glDrawElements)(mode, count, type, indices);
  } else {
    GL(glDrawElements)(mode, count, type, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
  }
  ReleaseClientArrays(play.host);
  clean = (CheckEs2Error(play.player) != 0) && clean;
#undef GL
  if (play.player.m_checkErrors && !clean) return EPlay::kFailed;
  return EPlay::kCheck;
}

}  // namespace qv::es2play
