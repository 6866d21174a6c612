// The client memory of the ES 2.0 and ES 3.0 draws: their vertex range and
// indices, the walk that points the enabled client-side arrays at the
// recorded vertex blocks (and at null again after the draw), and the
// viewport rescale of a draw to the window.
#include "es2/client_arrays.h"

#include <EGL/egl.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/log.h"
#include "egl/egl_object_maps.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "calls/call_table.h"

namespace text = qv::es2_play_text;
using M = ObjectNameMaps;
using qv::Need;

namespace qv::client {

bool LiveContextIsEs3(SEs2Host& host) {
  return VersionIsEs3(Need(host.core.glGetString, "glGetString")(GL_VERSION));
}

void IndexedVertices(SEs2Host& host, const u8* bytes, u32 indexBytes, u64 count, SDrawVertices& vertices) {
  SIndexSpan span = IndexSpan(bytes, indexBytes, count);
  const u64 restart = (u64{1} << (8 * indexBytes)) - 1;
  // Only a draw that holds the restart index asks the library; restart
  // exists from ES 3.0 on.
  if (span.largest == restart && LiveContextIsEs3(host) &&
      Need(host.core.glIsEnabled, "glIsEnabled")(GL_PRIMITIVE_RESTART_FIXED_INDEX) == GL_TRUE)
    span = IndexSpan(bytes, indexBytes, count, true);
  vertices.count = span.largest + 1;
  vertices.smallest = span.smallest;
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
  if (!ClientIndicesHeld(apiName, indexBlock.data.get(), indexBlock.size, count, type)) return false;
  const u32 indexBytes = IndexBytes(type);
  if (indexBytes && count > 0) {
    IndexedVertices(host, indexBlock.data.get(), indexBytes, static_cast<u64>(count), vertices);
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
  const qv::CZeroedBytes* copy = M::GetElementBytes(elementBuffer);
  if (copy && needed <= copy->size()) {
    IndexedVertices(host, copy->data() + offset, indexBytes, static_cast<u64>(count), vertices);
    vertices.known = true;
  }
  return true;
}

}  // namespace qv::client

namespace {

using namespace qv::client;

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

// The walk's tables of the live locations, kept from draw to draw so that a
// draw asks for no memory. live[i]: the live location of recorded index i
// (-1: none of its own); mappedTo[a]: another recorded index's live location
// is a; walked[a]: location a was checked.
struct SLocationTables {
  std::vector<GLint> live;
  std::vector<bool> mappedTo, walked;
};
SLocationTables& LocationTables() {
  static SLocationTables tables;
  return tables;
}

// One enabled array at a live location, as the library has it.
struct SLiveArray {
  GLuint attrib = 0;
  GLint size = 0, type = 0, buffer = 0, integer = 0, divisor = 0;
  u64 vertexBytes = 0;
  bool Instanced() const { return divisor > 0; }
};

// One PointClientArrays: the walk over the live attribute locations, in the
// order of the recorded indices mapped to them, then the locations no
// recorded index reaches.
class CArrayWalk {
 public:
  CArrayWalk(SEs2Host& host, const char* apiName, const SVertexBlockList& blocks, SDrawVertices vertices,
             const char* noDataText, const SClientArrayOptions& options)
      : m_host(host),
        m_gl(host.core),
        m_apiName(apiName),
        m_blocks(blocks.vertexData.items),
        m_kinds(blocks.vertexDataIndex.items),
        m_kindsRecorded(!m_kinds.empty() && m_kinds[0] != -1),
        m_vertices(vertices),
        m_noDataText(noDataText),
        m_options(options) {}

  bool Run();

 private:
  void MapLocations();
  bool Check(GLuint attrib, GLint recorded);
  bool ReadEnabledArray(GLuint attrib, SLiveArray& array);
  u64 Rows(const SLiveArray& array) const;
  bool BufferHolds(const SLiveArray& array);
  bool PointAtBlock(const SLiveArray& array, GLint recorded);
  bool TurnOffOrphan(GLuint attrib);
  bool FindBlock(GLint recorded, const SDataPtr*& block);
  bool NoBlock(GLuint attrib);
  bool KnowVertices();
  void Point(const SLiveArray& array, const SDataPtr& block);

  SEs2Host& m_host;
  SEs2CoreTable& m_gl;
  const char* m_apiName;
  const TStoredList<SDataPtr*>& m_blocks;
  const TStoredList<int>& m_kinds;
  const bool m_kindsRecorded;
  SDrawVertices m_vertices;
  const char* m_noDataText;
  const SClientArrayOptions& m_options;
  size_t m_nextBlock = 0;  // the next block of a layout without kinds
  GLint m_attribs = 0;
  SLocationTables& m_tables = LocationTables();
  PFNGLVERTEXATTRIBIPOINTERPROC m_integerPointer = nullptr;  // null: every attribute is a float one
  GLuint m_sizedBuffer = 0;  // the buffer m_sizedBytes is the size of; 0: none yet
  u64 m_sizedBytes = 0;
};

#define GL(fn) Need(m_gl.fn, #fn)

bool CArrayWalk::Run() {
  PointedArrays().clear();
  OrphanArrays().clear();
  if (m_options.enabledArrays) *m_options.enabledArrays = 0;
  if (m_options.verticesHeld) *m_options.verticesHeld = UINT64_MAX;
  // An ES 2.0 library answers the integer and divisor queries with errors.
  if (LiveContextIsEs3(m_host)) m_integerPointer = m_host.vertexAttribIPointer;
  GL(glGetIntegerv)(GL_MAX_VERTEX_ATTRIBS, &m_attribs);
  if (m_attribs > kMostVertexAttribs) m_attribs = kMostVertexAttribs;
  if (m_attribs < 0) m_attribs = 0;
  MapLocations();
  bool drawable = true;
  SLocationTables& t = m_tables;
  for (GLint i = 0; i < m_attribs && drawable; ++i) {
    GLint a = t.live[static_cast<size_t>(i)];
    if (a == -1) {
      if (t.mappedTo[static_cast<size_t>(i)]) continue;
      a = i;
    }
    if (a >= 0 && a < m_attribs) t.walked[static_cast<size_t>(a)] = true;
    drawable = Check(static_cast<GLuint>(a), i);
  }
  for (GLint a = 0; a < m_attribs && drawable; ++a)
    if (!t.walked[static_cast<size_t>(a)]) drawable = Check(static_cast<GLuint>(a), -1);
  if (!drawable) ReleaseClientArrays(m_host);
  return drawable;
}

// A recorded index without a live location of its own stands for the same
// live number, unless that number is the live location of another recorded
// index: that array is served under its own recorded index.
void CArrayWalk::MapLocations() {
  const size_t n = static_cast<size_t>(m_attribs);
  SLocationTables& t = m_tables;
  t.live.assign(n, 0);
  t.mappedTo.assign(n, false);
  t.walked.assign(n, false);
  for (GLint i = 0; i < m_attribs; ++i) {
    const GLint a = t.live[static_cast<size_t>(i)] = M::GetLiveAttribLocation(i);
    if (a != -1 && a != i && a >= 0 && a < m_attribs) t.mappedTo[static_cast<size_t>(a)] = true;
  }
}

// One live location; recorded is the recorded index mapped to it, -1 for
// none.
bool CArrayWalk::Check(GLuint attrib, GLint recorded) {
  SLiveArray array;
  if (!ReadEnabledArray(attrib, array)) return true;
  if (array.buffer) return BufferHolds(array);
  if (m_vertices.negative) {
    qv::LogMessage(text::kNegativeDraw, m_apiName);
    return false;
  }
  return PointAtBlock(array, recorded);
}

// False for a disabled array; an enabled one is counted.
bool CArrayWalk::ReadEnabledArray(GLuint attrib, SLiveArray& array) {
  GLint enabled = 0;
  GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  if (!enabled) return false;
  if (m_options.enabledArrays) ++*m_options.enabledArrays;
  array.attrib = attrib;
  GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &array.buffer);
  GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_SIZE, &array.size);
  GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_TYPE, &array.type);
  if (m_integerPointer) {
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &array.integer);
    GL(glGetVertexAttribiv)(attrib, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &array.divisor);
  }
  array.vertexBytes = VertexBytes(array.size, static_cast<GLenum>(array.type));
  return true;
}

// The rows an array reads: an instanced one advances once every divisor
// instances.
u64 CArrayWalk::Rows(const SLiveArray& array) const {
  const u64 divisor = static_cast<u64>(array.divisor);
  return array.Instanced() ? (m_options.instances + divisor - 1) / divisor : m_vertices.count;
}

// The library reads the rows from the buffer at the array's offset.
bool CArrayWalk::BufferHolds(const SLiveArray& array) {
  const u64 rows = Rows(array);
  if ((!array.Instanced() && !m_vertices.known) || rows == 0) return true;
  GLint stride = 0;
  void* offset = nullptr;
  GL(glGetVertexAttribiv)(array.attrib, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  GL(glGetVertexAttribPointerv)(array.attrib, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  const u64 needed = ArrayReadEnd(reinterpret_cast<uintptr_t>(offset), rows, stride, array.vertexBytes);
  // Interleaved arrays share one buffer: it is asked its size once.
  const GLuint buffer = static_cast<GLuint>(array.buffer);
  if (buffer != m_sizedBuffer) {
    m_sizedBuffer = buffer;
    GLint size = 0;
    GL(glBindBuffer)(GL_ARRAY_BUFFER, buffer);
    GL(glGetBufferParameteriv)(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    GL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    m_sizedBytes = size > 0 ? static_cast<u64>(size) : 0;
  }
  if (needed <= m_sizedBytes) return true;
  qv::LogMessage(text::kShortArrayBuffer, m_apiName, static_cast<unsigned>(array.attrib),
                 static_cast<unsigned long long>(m_sizedBytes), static_cast<unsigned long long>(needed));
  return false;
}

// A client-side array gets the block recorded for it, which must hold the
// rows the draw reads.
bool CArrayWalk::PointAtBlock(const SLiveArray& array, GLint recorded) {
  // A client-side array whose recorded address was null is not re-pointed,
  // and the library must not read through null either.
  u64 recordedPointer = 1;
  M::GetRecordedClientPointer(array.attrib, recordedPointer);
  if (recorded < 0) return TurnOffOrphan(array.attrib);
  const SDataPtr* block = nullptr;
  if (recordedPointer != 0 && !FindBlock(recorded, block)) return false;
  if (!block || !block->data) return NoBlock(array.attrib);
  if (!array.Instanced() && !KnowVertices()) return false;
  const u64 needed = SaturatingMul(Rows(array), array.vertexBytes);
  if (needed > block->size) {
    qv::LogMessage(text::kShortVertexBlock, m_apiName, static_cast<int>(recorded),
                   static_cast<unsigned long long>(block->size), static_cast<unsigned long long>(needed));
    return false;
  }
  if (m_options.verticesHeld && !array.Instanced() && array.vertexBytes)
    *m_options.verticesHeld = std::min(*m_options.verticesHeld, block->size / array.vertexBytes);
  Point(array, *block);
  return true;
}

// No recorded index feeds it, so the draw has no block for it: it is off for
// the draw, and the library reads nothing through it.
bool CArrayWalk::TurnOffOrphan(GLuint attrib) {
  GL(glDisableVertexAttribArray)(attrib);
  OrphanArrays().push_back(attrib);
  if (m_options.enabledArrays) --*m_options.enabledArrays;
  return true;
}

// The block of recorded index `recorded`: by its kind when the layout has
// them (false, printed, when none has it), else the next in order; null past
// the last.
bool CArrayWalk::FindBlock(GLint recorded, const SDataPtr*& block) {
  size_t k = m_blocks.size();
  if (m_kindsRecorded) {
    // The recorder wrote its own attribute index, not the live location.
    bool found = false;
    for (size_t j = 0; j < m_blocks.size() && j < m_kinds.size(); ++j) {
      if (m_kinds[j] == recorded) {
        k = j;
        found = true;
      }
    }
    if (!found) {
      qv::LogMessage("%s", m_noDataText);
      return false;
    }
  } else {
    k = m_nextBlock++;
  }
  block = k < m_blocks.size() ? m_blocks[k] : nullptr;
  return true;
}

// An enabled client-side array without a block: off for the draw where the
// options allow it, else the draw is not issued.
bool CArrayWalk::NoBlock(GLuint attrib) {
  if (m_options.disabled) {
    GL(glDisableVertexAttribArray)(attrib);
    m_options.disabled->push_back(attrib);
    return true;
  }
  qv::LogMessage(text::kNoVertexData, m_apiName);
  return false;
}

// The vertices of a draw whose indices were not read yet, asked once.
bool CArrayWalk::KnowVertices() {
  if (m_vertices.known) return true;
  if (!m_options.findVertices) {
    qv::LogMessage(text::kUnknownVertexRange, m_apiName);
    return false;
  }
  if (!m_options.findVertices(m_vertices)) {
    qv::LogMessage(m_options.unknownRangeText, m_apiName);
    return false;
  }
  m_vertices.known = true;
  return true;
}

void CArrayWalk::Point(const SLiveArray& array, const SDataPtr& block) {
  GLint normalized = 0;
  GL(glGetVertexAttribiv)(array.attrib, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
  const auto norm = static_cast<GLboolean>(normalized & 0xFF);
  const GLenum type = static_cast<GLenum>(array.type);
  if (array.integer) {
    // glVertexAttribPointer would make it a float attribute.
    m_integerPointer(array.attrib, array.size, type, 0, block.data.get());
  } else {
    GL(glVertexAttribPointer)(array.attrib, array.size, type, norm, 0, block.data.get());
  }
  PointedArrays().push_back({array.attrib, array.size, type, norm, array.integer ? m_integerPointer : nullptr});
}

#undef GL

}  // namespace

namespace qv::client {

bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& blocks, SDrawVertices vertices,
                       const char* noDataText, const SClientArrayOptions& options) {
  return CArrayWalk(host, apiName, blocks, vertices, noDataText, options).Run();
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

const void* AttribPointerForLibrary(SEs2Host& host, GLuint index, u64 recorded) {
  GLint buffer = 0;
  Need(host.core.glGetIntegerv, "glGetIntegerv")(GL_ARRAY_BUFFER_BINDING, &buffer);
  if (buffer) {
    M::ForgetRecordedClientPointer(index);
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(recorded));
  }
  M::SetRecordedClientPointer(index, recorded);
  return nullptr;
}

bool WindowRescaleNeeded(GLint bound, u32 defaultFramebuffer, SWindowScale& scale) {
  EGLDisplay display = EGL_NO_DISPLAY;
  SyncWindowGeometry(scale.liveWidth, scale.liveHeight, scale.recordedWidth, scale.recordedHeight, display);
  if (static_cast<u32>(bound) != defaultFramebuffer) return false;
  if (scale.recordedWidth == scale.liveWidth && scale.recordedHeight == scale.liveHeight) return false;
  // A size of 0 would divide by zero or collapse the viewport.
  return scale.recordedWidth > 0 && scale.recordedHeight > 0 && scale.liveWidth > 0 && scale.liveHeight > 0;
}

GLint ViewportValue(double value) {
  value = std::trunc(value);
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483647 - 1;
  return static_cast<GLint>(value);
}

void ApplyPendingViewportRescale(SEs2Host& host, u32 defaultFramebuffer) {
  if (!M::m_viewportChanged) return;
  M::m_viewportChanged = 0;
  // Also called from the ES 3.0 draws: reports nothing, throws nothing.
  if (!host.core.glGetIntegerv || !host.core.glViewport) return;
  GLint bound = 0;
  host.core.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  SWindowScale s;
  if (!WindowRescaleNeeded(bound, defaultFramebuffer, s)) return;
  i32 v[4];
  if (!M::GetRecordedViewport(v)) return;
  const double sx = static_cast<double>(s.liveWidth) / s.recordedWidth;
  const double sy = static_cast<double>(s.liveHeight) / s.recordedHeight;
  host.core.glViewport(ViewportValue(sx * v[0]), ViewportValue(sy * v[1]),
                       ViewportValue(static_cast<double>(v[2]) / s.recordedWidth * s.liveWidth),
                       ViewportValue(static_cast<double>(v[3]) / s.recordedHeight * s.liveHeight));
}

}  // namespace qv::client
