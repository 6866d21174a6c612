// Replay of glDrawArrays and glDrawElements: every enabled client-side array
// is pointed at the vertex data recorded with the draw, and a draw that
// would read past that data, or from an address of the recording, is not
// issued.
#include <algorithm>
#include <vector>

#include <GLES3/gl3.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include "base/log.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

using namespace qv::es2play;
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

u32 PlayDrawArrays(SEs2Play& play) {
  using Args = A::glDrawArrays;
  const SVertexBlockList* blocks = nullptr;
  AsLayout<CEs2_glDrawArrays_v1, CEs2_glDrawArrays_v14>(play.call,
                                                         [&](const auto& draw) { blocks = &draw.m_vertexData; });
  if (!HasVertexData(play.info, blocks, text::kDrawArraysNoData)) return 0;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.Value<Args::mode>();
  const GLint first = play.Value<Args::first>();
  const GLsizei count = play.Value<Args::count>();
  SDrawVertices vertices{0, true};
  if (first >= 0 && count > 0) vertices.count = static_cast<u64>(first) + static_cast<u64>(count);

  ApplyPendingViewportRescale(play.player, play.host);
  GLint arrayBuffer = 0;
  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  GL(glGetError)();
  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  const bool pointed = PointClientArrays(play.host, play.ApiName(), *blocks, vertices, text::kDrawArraysNoData);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return 0;
  GL(glDrawArrays)(mode, first, count);
#undef GL
  return kGoOn;
}

u32 PlayDrawElements(SEs2Play& play) {
  using Args = A::glDrawElements;
  const SIndicesOrOffset* indexArg = nullptr;
  const SVertexBlockList* blocks = nullptr;
  AsLayout<CEs2_glDrawElements_v7, CEs2_glDrawElements_v14>(play.call, [&](const auto& draw) {
    indexArg = &draw.m_indices;
    blocks = &draw.m_vertexData;
  });
  if (!HasVertexData(play.info, blocks, text::kDrawElementsNoData)) return 0;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.Value<Args::mode>();
  const GLsizei count = play.Value<Args::count>();
  const GLenum type = play.Value<Args::type>();
  const SDataPtr& indexBlock = indexArg->indices;
  SDrawVertices vertices;

  ApplyPendingViewportRescale(play.player, play.host);
  GLint elementBuffer = 0, arrayBuffer = 0;
  GL(glGetIntegerv)(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  GL(glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

  const u8* indices = nullptr;
  if (elementBuffer == 0) {
    // Client-side indices: the recorded block must hold every index read.
    indices = indexBlock.data ? indexBlock.data.get() : nullptr;
    if (!indices) {
      qv::LogMessage("%s", text::kNoIndices);
      return 0;
    }
    const u32 indexBytes = IndexBytes(type);
    if (indexBytes && count > 0) {
      const u64 needed = static_cast<u64>(count) * indexBytes;
      if (needed > indexBlock.size) {
        qv::LogMessage(text::kShortIndices, static_cast<unsigned long long>(indexBlock.size),
                       static_cast<unsigned long long>(needed));
        return 0;
      }
      vertices.count = LargestIndex(indices, indexBytes, static_cast<u64>(count)) + 1;
      vertices.known = true;
    }
  }

  GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
  const bool pointed = PointClientArrays(play.host, play.ApiName(), *blocks, vertices, text::kDrawElementsNoData);
  GL(glBindBuffer)(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return 0;

  // Both checks run whatever the check flag says, so a draw's error is
  // printed; they decide the result only when checks are on.
  bool clean = CheckEs2Error(play.player) != 0;
  if (elementBuffer == 0) {
    GL(glDrawElements)(mode, count, type, indices);
  } else {
    GL(glDrawElements)(mode, count, type, reinterpret_cast<const void*>(static_cast<uintptr_t>(indexArg->offset.value)));
  }
  clean = (CheckEs2Error(play.player) != 0) && clean;
#undef GL
  if (play.player.m_checkErrors && !clean) return 0;
  return kGoOn;
}

}  // namespace

namespace qv::es2play {

// Bytes of one vertex of a tightly packed array.
u64 VertexBytes(GLint size, GLenum type) {
  if (size <= 0) return 0;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return static_cast<u64>(size);
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
      return 2 * static_cast<u64>(size);
    case GL_INT_2_10_10_10_REV:  // one word a vertex
    case GL_UNSIGNED_INT_2_10_10_10_REV:
      return 4;
    default:  // float, fixed, int
      return 4 * static_cast<u64>(size);
  }
}

u32 IndexBytes(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE: return 1;
    case GL_UNSIGNED_SHORT: return 2;
    case GL_UNSIGNED_INT: return 4;
    default: return 0;
  }
}

u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count) {
  u64 largest = 0;
  for (u64 i = 0; i < count; ++i) {
    u64 v = 0;
    for (u32 b = 0; b < indexBytes; ++b) v |= static_cast<u64>(bytes[i * indexBytes + b]) << (8 * b);
    if (v > largest) largest = v;
  }
  return largest;
}

bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& vertexBlocks,
                       SDrawVertices vertices, const char* noDataText) {
  SEs2CoreTable& h = host.core;
#define GL(fn) Need(h.fn, #fn)
  GLint attribs = 0;
  GL(glGetIntegerv)(GL_MAX_VERTEX_ATTRIBS, &attribs);
  // Drivers have 16 to 32; a wild answer must not size the tables below.
  constexpr GLint kMostAttribs = 256;
  if (attribs > kMostAttribs) attribs = kMostAttribs;
  const std::vector<SDataPtr*>& blocks = vertexBlocks.vertexData.items;
  const std::vector<int>& kinds = vertexBlocks.vertexDataIndex.items;
  const bool kindsRecorded = !kinds.empty() && kinds[0] != -1;
  size_t nextBlock = 0;
  // A recorded index without a live location of its own stands for the same
  // live number, unless that number is the live location of another recorded
  // index: that array is served under its own recorded index.
  std::vector<GLint> live(static_cast<size_t>(attribs > 0 ? attribs : 0));
  std::vector<bool> mappedTo(live.size(), false);
  for (GLint i = 0; i < attribs; ++i) {
    live[static_cast<size_t>(i)] = ObjectNameMaps::GetLiveAttribLocation(i);
    const GLint a = live[static_cast<size_t>(i)];
    if (a != -1 && a != i && a >= 0 && a < attribs) mappedTo[static_cast<size_t>(a)] = true;
  }
  for (GLint i = 0; i < attribs; ++i) {
    GLint a = live[static_cast<size_t>(i)];
    if (a == -1) {
      if (mappedTo[static_cast<size_t>(i)]) continue;
      a = i;
    }
    const GLuint attrib = static_cast<GLuint>(a);
    GLint value = 0;
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    if (!value) continue;
    value = 0;
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
    if (value) continue;
    void* pointer = nullptr;
    GL(glGetVertexAttribPointerv)(attrib, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    if (!pointer) continue;
    GLint size = 0, type = 0, normalized = 0;
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);

    long k = -1;
    if (kindsRecorded) {
      // The recorder wrote its own attribute index, not the live location.
      for (size_t j = 0; j < blocks.size() && j < kinds.size(); ++j)
        if (kinds[j] == i) k = static_cast<long>(j);
      if (k == -1) {
        qv::LogMessage("%s", noDataText);
        return false;
      }
    } else {
      k = static_cast<long>(nextBlock);
    }
    SDataPtr* block = static_cast<size_t>(k) < blocks.size() ? blocks[static_cast<size_t>(k)] : nullptr;
    if (!block || !block->data) {
      // Drawing now would read an address of the recording or of an
      // earlier call's block.
      qv::LogMessage(text::kNoVertexData, apiName);
      return false;
    }
    const u64 needed = vertices.count * VertexBytes(size, static_cast<GLenum>(type));
    if (vertices.known && needed > block->size) {
      qv::LogMessage(text::kShortVertexBlock, apiName, static_cast<int>(i),
                     static_cast<unsigned long long>(block->size), static_cast<unsigned long long>(needed));
      return false;
    }
    GL(glVertexAttribPointer)(attrib, size, static_cast<GLenum>(type), static_cast<GLboolean>(normalized & 0xFF), 0,
                              block->data.get());
    if (!kindsRecorded) ++nextBlock;
  }
#undef GL
  return true;
}


u32 PlayEs2Draw(SEs2Play& play, Es2Id id) {
  switch (id) {
    case Es2Id::glDrawArrays: return PlayDrawArrays(play);
    case Es2Id::glDrawElements: return PlayDrawElements(play);
    default: return kNotInGroup;
  }
}

}  // namespace qv::es2play
