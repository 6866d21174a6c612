// Replay of glDrawArrays and glDrawElements: every enabled client-side array
// is pointed at the vertex data recorded with the draw, and a draw that
// would read past that data, or from an address of the recording, is not
// issued.
#include <vector>

#include "base/log.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_play_text.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

using namespace qv::es2play;
namespace text = qv::es2_play_text;

namespace {

constexpr GLenum kArrayBuffer = 0x8892;
constexpr GLenum kArrayBufferBinding = 0x8894;
constexpr GLenum kElementArrayBufferBinding = 0x8895;
constexpr GLenum kMaxVertexAttribs = 0x8869;
constexpr GLenum kAttribEnabled = 0x8622;
constexpr GLenum kAttribSize = 0x8623;
constexpr GLenum kAttribType = 0x8625;
constexpr GLenum kAttribNormalized = 0x886A;
constexpr GLenum kAttribBufferBinding = 0x889F;
constexpr GLenum kAttribPointer = 0x8645;

// Bytes of one vertex of a tightly packed array.
u64 VertexBytes(GLint size, GLenum type) {
  if (size <= 0) return 0;
  switch (type) {
    case 0x1400:  // GL_BYTE
    case 0x1401:  // GL_UNSIGNED_BYTE
      return static_cast<u64>(size);
    case 0x1402:  // GL_SHORT
    case 0x1403:  // GL_UNSIGNED_SHORT
    case 0x140B:  // GL_HALF_FLOAT
    case 0x8D61:  // GL_HALF_FLOAT_OES
      return 2 * static_cast<u64>(size);
    case 0x8D9F:  // GL_INT_2_10_10_10_REV: one word a vertex
    case 0x8368:  // GL_UNSIGNED_INT_2_10_10_10_REV
      return 4;
    default:  // float, fixed, int
      return 4 * static_cast<u64>(size);
  }
}

u32 IndexBytes(GLenum type) {
  switch (type) {
    case 0x1401: return 1;  // GL_UNSIGNED_BYTE
    case 0x1403: return 2;  // GL_UNSIGNED_SHORT
    case 0x1405: return 4;  // GL_UNSIGNED_INT
    default: return 0;
  }
}

// Largest index among the first count indices.
u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count) {
  u64 largest = 0;
  for (u64 i = 0; i < count; ++i) {
    u64 v = 0;
    for (u32 b = 0; b < indexBytes; ++b) v |= static_cast<u64>(bytes[i * indexBytes + b]) << (8 * b);
    if (v > largest) largest = v;
  }
  return largest;
}

struct SDrawArgs {
  SVectorData<SDataPtr*>* blocks;
  SVectorData<int>* kinds;
  u64 vertices;  // vertices the draw reads; 0 when it cannot be known
  bool verticesKnown;
};

// Points the enabled client-side arrays at the recorded blocks; false when
// one of them has no usable block (the draw must not be issued).
bool PointClientArrays(SEs2Play& play, const SDrawArgs& args, const char* noDataText) {
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  GLint attribs = 0;
  GL(glGetIntegerv)(kMaxVertexAttribs, &attribs);
  // Drivers have 16 to 32; a wild answer must not size the tables below.
  constexpr GLint kMostAttribs = 256;
  if (attribs > kMostAttribs) attribs = kMostAttribs;
  const std::vector<SDataPtr*>& blocks = args.blocks->items;
  const std::vector<int>& kinds = args.kinds->items;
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
    GL(glGetVertexAttribiv)(attrib, kAttribEnabled, &value);
    if (!value) continue;
    value = 0;
    GL(glGetVertexAttribiv)(attrib, kAttribBufferBinding, &value);
    if (value) continue;
    void* pointer = nullptr;
    GL(glGetVertexAttribPointerv)(attrib, kAttribPointer, &pointer);
    if (!pointer) continue;
    GLint size = 0, type = 0, normalized = 0;
    GL(glGetVertexAttribiv)(attrib, kAttribSize, &size);
    GL(glGetVertexAttribiv)(attrib, kAttribType, &type);
    GL(glGetVertexAttribiv)(attrib, kAttribNormalized, &normalized);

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
      qv::LogMessage(text::kNoVertexData, play.ApiName());
      return false;
    }
    const u64 needed = args.vertices * VertexBytes(size, static_cast<GLenum>(type));
    if (args.verticesKnown && needed > block->size) {
      qv::LogMessage(text::kShortVertexBlock, play.ApiName(), static_cast<int>(i),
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

// Records of the oldest layouts list no vertex data: nothing to draw from.
bool HasVertexData(SEs2Play& play, size_t params, const char* noDataText) {
  if (play.info.GetParamCount() >= params) return true;
  qv::LogMessage("%s", noDataText);
  return false;
}

u32 PlayDrawArrays(SEs2Play& play) {
  if (!HasVertexData(play, 5, text::kDrawArraysNoData)) return 0;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.E(0);
  const GLint first = play.I(1);
  const GLsizei count = play.S(2);
  SDrawArgs args{&play.P<SVectorData<SDataPtr*>>(3), &play.P<SVectorData<int>>(4), 0, true};
  if (first >= 0 && count > 0) args.vertices = static_cast<u64>(first) + static_cast<u64>(count);

  ApplyPendingViewportRescale(play.player, play.host);
  GLint arrayBuffer = 0;
  GL(glGetIntegerv)(kArrayBufferBinding, &arrayBuffer);
  GL(glGetError)();
  GL(glBindBuffer)(kArrayBuffer, 0);
  const bool pointed = PointClientArrays(play, args, text::kDrawArraysNoData);
  GL(glBindBuffer)(kArrayBuffer, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return 0;
  GL(glDrawArrays)(mode, first, count);
#undef GL
  return kGoOn;
}

u32 PlayDrawElements(SEs2Play& play) {
  if (!HasVertexData(play, 7, text::kDrawElementsNoData)) return 0;
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  const GLenum mode = play.E(0);
  const GLsizei count = play.S(1);
  const GLenum type = play.E(2);
  auto* indexBlock = dynamic_cast<SDataPtr*>(play.info.GetParam(3));
  const TPointer& offset = play.P<TPointer>(4);
  SDrawArgs args{&play.P<SVectorData<SDataPtr*>>(5), &play.P<SVectorData<int>>(6), 0, false};

  ApplyPendingViewportRescale(play.player, play.host);
  GLint elementBuffer = 0, arrayBuffer = 0;
  GL(glGetIntegerv)(kElementArrayBufferBinding, &elementBuffer);
  GL(glGetIntegerv)(kArrayBufferBinding, &arrayBuffer);

  const u8* indices = nullptr;
  if (elementBuffer == 0) {
    // Client-side indices: the recorded block must hold every index read.
    indices = indexBlock && indexBlock->data ? indexBlock->data.get() : nullptr;
    if (!indices) {
      qv::LogMessage("%s", text::kNoIndices);
      return 0;
    }
    const u32 indexBytes = IndexBytes(type);
    if (indexBytes && count > 0) {
      const u64 needed = static_cast<u64>(count) * indexBytes;
      if (needed > indexBlock->size) {
        qv::LogMessage(text::kShortIndices, static_cast<unsigned long long>(indexBlock->size),
                       static_cast<unsigned long long>(needed));
        return 0;
      }
      args.vertices = LargestIndex(indices, indexBytes, static_cast<u64>(count)) + 1;
      args.verticesKnown = true;
    }
  }

  GL(glBindBuffer)(kArrayBuffer, 0);
  const bool pointed = PointClientArrays(play, args, text::kDrawElementsNoData);
  GL(glBindBuffer)(kArrayBuffer, static_cast<GLuint>(arrayBuffer));
  if (!pointed) return 0;

  // Both checks run whatever the check flag says, so a draw's error is
  // printed; they decide the result only when checks are on.
  bool clean = CheckEs2Error(play.player) != 0;
  if (elementBuffer == 0) {
    GL(glDrawElements)(mode, count, type, indices);
  } else {
    GL(glDrawElements)(mode, count, type, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset.value)));
  }
  clean = (CheckEs2Error(play.player) != 0) && clean;
#undef GL
  if (play.player.m_checkErrors && !clean) return 0;
  return kGoOn;
}

}  // namespace

namespace qv::es2play {

u32 PlayEs2Draw(SEs2Play& play, u32 id) { return id == 2041 ? PlayDrawArrays(play) : PlayDrawElements(play); }

}  // namespace qv::es2play
