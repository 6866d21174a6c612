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
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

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

// The arrays PointClientArrays pointed at blocks, for ReleaseClientArrays.
struct SPointedArray {
  GLuint attrib;
  GLint size;
  GLenum type;
  GLboolean normalized;
  PFNGLVERTEXATTRIBIPOINTERPROC integerPointer;  // null: a float attribute
};
std::vector<SPointedArray>& PointedArrays() {
  static std::vector<SPointedArray> pointed;
  return pointed;
}
// The enabled client-side arrays at live locations no recorded index
// reaches, off for the draw.
std::vector<GLuint>& OrphanArrays() {
  static std::vector<GLuint> orphans;
  return orphans;
}

// GL_BUFFER_SIZE of a live buffer, through GL_ARRAY_BUFFER (bound to 0 again).
u64 ArrayBufferSize(SEs2CoreTable& h, GLuint buffer) {
  GLint size = 0;
  Need(h.glBindBuffer, "glBindBuffer")(GL_ARRAY_BUFFER, buffer);
  Need(h.glGetBufferParameteriv, "glGetBufferParameteriv")(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  Need(h.glBindBuffer, "glBindBuffer")(GL_ARRAY_BUFFER, 0);
  return size > 0 ? static_cast<u64>(size) : 0;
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

u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count, bool skipRestart) {
  const u64 restart = indexBytes >= 8 ? UINT64_MAX : (u64{1} << (8 * indexBytes)) - 1;
  u64 largest = 0;
  for (u64 i = 0; i < count; ++i) {
    u64 v = 0;
    for (u32 b = 0; b < indexBytes; ++b) v |= static_cast<u64>(bytes[i * indexBytes + b]) << (8 * b);
    if (skipRestart && v == restart) continue;
    if (v > largest) largest = v;
  }
  return largest;
}

u64 IndexedVertices(SEs2Host& host, const u8* bytes, u32 indexBytes, u64 count) {
  const u64 largest = LargestIndex(bytes, indexBytes, count);
  const u64 restart = (u64{1} << (8 * indexBytes)) - 1;
  // Only a draw that holds the restart index asks the library; restart
  // exists from ES 3.0 on.
  if (largest != restart || !LiveContextIsEs3(host)) return largest + 1;
  if (Need(host.core.glIsEnabled, "glIsEnabled")(GL_PRIMITIVE_RESTART_FIXED_INDEX) != GL_TRUE) return largest + 1;
  return LargestIndex(bytes, indexBytes, count, true) + 1;
}

bool ArrayDrawVertices(const char* apiName, GLint first, GLsizei count, SDrawVertices& vertices) {
  vertices = SDrawVertices{0, true, first < 0 || count < 0};
  if (count <= 0) return true;  // nothing is read; the library judges the count
  if (first < 0) {
    qv::LogMessage(text::kNegativeFirst, apiName, first);
    return false;
  }
  vertices.count = static_cast<u64>(first) + static_cast<u64>(count);
  return true;
}

bool ClientIndexRange(SEs2Host& host, const char* apiName, const SDataPtr& indexBlock, GLsizei count, GLenum type,
                      SDrawVertices& vertices) {
  if (!indexBlock.data) {
    qv::LogMessage(text::kNoIndices, apiName);
    return false;
  }
  const u32 indexBytes = IndexBytes(type);
  if (indexBytes && count > 0) {
    const u64 needed = static_cast<u64>(count) * indexBytes;
    if (needed > indexBlock.size) {
      qv::LogMessage(text::kShortIndices, apiName, static_cast<unsigned long long>(indexBlock.size),
                     static_cast<unsigned long long>(needed));
      return false;
    }
    vertices.count = IndexedVertices(host, indexBlock.data.get(), indexBytes, static_cast<u64>(count));
    vertices.known = true;
  }
  return true;
}

bool ElementBufferHolds(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, u64 offset) {
  const u32 indexBytes = IndexBytes(type);
  if (!indexBytes || count <= 0) return true;  // refused by the library before a byte is read
  GLint held = 0;
  Need(host.core.glGetBufferParameteriv, "glGetBufferParameteriv")(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &held);
  const u64 size = held > 0 ? static_cast<u64>(held) : 0;
  const u64 needed = SaturatingAdd(offset, static_cast<u64>(count) * indexBytes);
  if (needed <= size) return true;
  qv::LogMessage(text::kShortElementBuffer, apiName, static_cast<unsigned long long>(size),
                 static_cast<unsigned long long>(needed));
  return false;
}

bool ElementDrawIndices(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, const SDataPtr& block,
                        u32 elementBuffer, u64 offset, const u8*& indices, SDrawVertices& vertices) {
  indices = nullptr;
  vertices = SDrawVertices{0, false, count < 0};
  if (elementBuffer == 0) {
    if (!ClientIndexRange(host, apiName, block, count, type, vertices)) return false;
    indices = block.data.get();
    vertices.known = true;  // also for no indices read
    return true;
  }
  // Indices a driver refuses by type or count are not read.
  const u32 indexBytes = IndexBytes(type);
  if (!indexBytes || count <= 0) {
    vertices.known = true;
    return true;
  }
  if (!ElementBufferHolds(host, apiName, count, type, offset)) return false;
  const u64 needed = offset + static_cast<u64>(count) * indexBytes;
  const std::vector<u8>* copy = ObjectNameMaps::GetElementBytes(elementBuffer);
  if (copy && needed <= copy->size()) {
    vertices.count = IndexedVertices(host, copy->data() + offset, indexBytes, static_cast<u64>(count));
    vertices.known = true;
  }
  return true;
}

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

bool LiveContextIsEs3(SEs2Host& host) {
  const GLubyte* version = Need(host.core.glGetString, "glGetString")(GL_VERSION);
  // "OpenGL ES N.M ..."
  constexpr char kPrefix[] = "OpenGL ES ";
  if (!version) return false;
  const char* text = reinterpret_cast<const char*>(version);
  if (std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0) return false;
  const char major = text[sizeof(kPrefix) - 1];
  return major >= '3' && major <= '9';
}

bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& vertexBlocks,
                       SDrawVertices vertices, const char* noDataText, const SClientArrayOptions& options) {
  SEs2CoreTable& h = host.core;
#define GL(fn) Need(h.fn, #fn)
  PointedArrays().clear();
  OrphanArrays().clear();
  if (options.enabledArrays) *options.enabledArrays = 0;
  GLuint sizedBuffer = 0;  // the buffer sizedBytes is the size of; 0: none yet
  u64 sizedBytes = 0;
  GLint attribs = 0;
  GL(glGetIntegerv)(GL_MAX_VERTEX_ATTRIBS, &attribs);
  // Drivers have 16 to 32; a wild answer must not size the tables below.
  constexpr GLint kMostAttribs = 256;
  if (attribs > kMostAttribs) attribs = kMostAttribs;
  if (attribs < 0) attribs = 0;
  const auto& blocks = vertexBlocks.vertexData.items;
  const auto& kinds = vertexBlocks.vertexDataIndex.items;
  const bool kindsRecorded = !kinds.empty() && kinds[0] != -1;
  size_t nextBlock = 0;
  // A recorded index without a live location of its own stands for the same
  // live number, unless that number is the live location of another recorded
  // index: that array is served under its own recorded index.
  const size_t n = static_cast<size_t>(attribs);
  std::vector<GLint> live(n);
  std::vector<bool> mappedTo(n, false), walked(n, false);
  for (GLint i = 0; i < attribs; ++i) {
    live[static_cast<size_t>(i)] = ObjectNameMaps::GetLiveAttribLocation(i);
    const GLint a = live[static_cast<size_t>(i)];
    if (a != -1 && a != i && a >= 0 && a < attribs) mappedTo[static_cast<size_t>(a)] = true;
  }

  // The rows an array reads: an instanced one advances once every divisor
  // instances.
  auto rowsOf = [&](GLint divisor) {
    return divisor > 0 ? (options.instances + static_cast<u64>(divisor) - 1) / static_cast<u64>(divisor)
                       : vertices.count;
  };
  // One live location; recorded is the recorded index mapped to it, -1 for
  // none.
  auto check = [&](GLuint attrib, GLint recorded) {
    GLint value = 0;
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    if (!value) return true;
    if (options.enabledArrays) ++*options.enabledArrays;
    GLint size = 0, type = 0, normalized = 0, buffer = 0, integer = 0, divisor = 0;
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    if (options.integerPointer) {
      GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
      GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    }
    const bool instanced = divisor > 0;
    const u64 vertexBytes = VertexBytes(size, static_cast<GLenum>(type));
    if (buffer) {
      // The library reads the rows from the buffer at the array's offset.
      const u64 rows = rowsOf(divisor);
      if ((!instanced && !vertices.known) || rows == 0) return true;
      GLint stride = 0;
      void* offset = nullptr;
      GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
      GL(glGetVertexAttribPointerv)(attrib, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
      const u64 step = stride > 0 ? static_cast<u64>(stride) : vertexBytes;
      const u64 last = SaturatingAdd(reinterpret_cast<uintptr_t>(offset), SaturatingMul(rows - 1, step));
      const u64 needed = SaturatingAdd(last, vertexBytes);
      // Interleaved arrays share one buffer: it is asked its size once.
      if (static_cast<GLuint>(buffer) != sizedBuffer) {
        sizedBuffer = static_cast<GLuint>(buffer);
        sizedBytes = ArrayBufferSize(h, sizedBuffer);
      }
      const u64 held = sizedBytes;
      if (needed <= held) return true;
      qv::LogMessage(text::kShortArrayBuffer, apiName, static_cast<unsigned>(attrib),
                     static_cast<unsigned long long>(held), static_cast<unsigned long long>(needed));
      return false;
    }
    if (vertices.negative) {
      qv::LogMessage(text::kNegativeDraw, apiName);
      return false;
    }
    // A client-side array whose recorded address was null is not re-pointed,
    // and the library must not read through null either.
    u64 recordedPointer = 1;
    ObjectNameMaps::GetRecordedClientPointer(attrib, recordedPointer);
    if (recorded < 0) {
      // No recorded index feeds it, so the draw has no block for it: it is
      // off for the draw, and the library reads nothing through it.
      GL(glDisableVertexAttribArray)(attrib);
      OrphanArrays().push_back(attrib);
      if (options.enabledArrays) --*options.enabledArrays;
      return true;
    }
    long k = -1;
    if (recordedPointer != 0) {
      if (kindsRecorded) {
        // The recorder wrote its own attribute index, not the live location.
        for (size_t j = 0; j < blocks.size() && j < kinds.size(); ++j)
          if (kinds[j] == recorded) k = static_cast<long>(j);
        if (k == -1) {
          qv::LogMessage("%s", noDataText);
          return false;
        }
      } else {
        k = static_cast<long>(nextBlock++);
      }
    }
    SDataPtr* block = k >= 0 && static_cast<size_t>(k) < blocks.size() ? blocks[static_cast<size_t>(k)] : nullptr;
    if (!block || !block->data) {
      if (options.disabled) {
        GL(glDisableVertexAttribArray)(attrib);
        options.disabled->push_back(attrib);
        return true;
      }
      qv::LogMessage(text::kNoVertexData, apiName);
      return false;
    }
    if (!instanced && !vertices.known) {
      if (!options.findVertices) {
        qv::LogMessage(text::kUnknownVertexRange, apiName);
        return false;
      }
      if (!options.findVertices(vertices)) {
        qv::LogMessage(options.unknownRangeText, apiName);
        return false;
      }
      vertices.known = true;
    }
    const u64 needed = SaturatingMul(rowsOf(divisor), vertexBytes);
    if (needed > block->size) {
      qv::LogMessage(text::kShortVertexBlock, apiName, static_cast<int>(recorded),
                     static_cast<unsigned long long>(block->size), static_cast<unsigned long long>(needed));
      return false;
    }
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    const auto norm = static_cast<GLboolean>(normalized & 0xFF);
    if (integer) {
      // glVertexAttribPointer would make it a float attribute.
      options.integerPointer(attrib, size, static_cast<GLenum>(type), 0, block->data.get());
    } else {
      GL(glVertexAttribPointer)(attrib, size, static_cast<GLenum>(type), norm, 0, block->data.get());
    }
    PointedArrays().push_back(
        {attrib, size, static_cast<GLenum>(type), norm, integer ? options.integerPointer : nullptr});
    return true;
  };

  bool drawable = true;
  for (GLint i = 0; i < attribs && drawable; ++i) {
    GLint a = live[static_cast<size_t>(i)];
    if (a == -1) {
      if (mappedTo[static_cast<size_t>(i)]) continue;
      a = i;
    }
    if (a >= 0 && a < attribs) walked[static_cast<size_t>(a)] = true;
    drawable = check(static_cast<GLuint>(a), i);
  }
  // The live locations that no recorded index reaches.
  for (GLint a = 0; a < attribs && drawable; ++a)
    if (!walked[static_cast<size_t>(a)]) drawable = check(static_cast<GLuint>(a), -1);
  if (!drawable) ReleaseClientArrays(host);
#undef GL
  return drawable;
}

const void* AttribPointerForLibrary(SEs2Host& host, GLuint index, u64 recorded) {
  GLint buffer = 0;
  Need(host.core.glGetIntegerv, "glGetIntegerv")(GL_ARRAY_BUFFER_BINDING, &buffer);
  if (buffer) {
    ObjectNameMaps::ForgetRecordedClientPointer(index);
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(recorded));
  }
  ObjectNameMaps::SetRecordedClientPointer(index, recorded);
  return nullptr;
}

void ReleaseClientArrays(SEs2Host& host) {
  if (!host.core.glVertexAttribPointer) return;
  for (const SPointedArray& a : PointedArrays()) {
    if (a.integerPointer) {
      a.integerPointer(a.attrib, a.size, a.type, 0, nullptr);
    } else {
      host.core.glVertexAttribPointer(a.attrib, a.size, a.type, a.normalized, 0, nullptr);
    }
  }
  PointedArrays().clear();
  if (host.core.glEnableVertexAttribArray)
    for (GLuint attrib : OrphanArrays()) host.core.glEnableVertexAttribArray(attrib);
  OrphanArrays().clear();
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

  ApplyPendingViewportRescale(play.player, play.host);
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

  ApplyPendingViewportRescale(play.player, play.host);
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
