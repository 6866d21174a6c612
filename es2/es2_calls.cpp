#include "es2/es2_calls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "base/io_manager.h"
#include "calls/record_readers.h"
#include "trace/call_families.h"
#include "trace/record_context.h"

// ---- Generated readers and listings ---------------------------------------

#define QV_ES2_CALL_BODIES(cls, params)                    \
  cls::cls(CTrace* trace) : CEs2Call(trace) {              \
    m_return.Read(*trace);                                 \
    QV_ES2_EACH_READ(params)                               \
  }                                                        \
  void cls::ListParams(CCallInfo* visitor, int withData) { \
    CEs2Call::ListParams(visitor, withData);               \
    ListEs2Return(visitor, m_return);                      \
    QV_ES2_EACH_LIST(params)                               \
  }

#define CALL(id, fn, ver, cat, ret, state, params) QV_ES2_CALL_BODIES(CEs2_##fn##_v##ver, params)
#define CUSTOM_CALL(id, fn, ver, cat, ret, state, params) \
  QV_ES2_CALL_BODIES(CEs2_##fn##_v##ver##_Base, params)
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL

// ---- Draws ----------------------------------------------------------------

SEs2VertexBlocks::~SEs2VertexBlocks() {
  for (SDataPtr* block : vertexData.items) delete block;
}

void SEs2VertexBlocks::Read(CTrace& trace, bool withKinds) {
  IOManager* file = trace.GetFile();
  const u64 kindBytes = withKinds ? qv::RecordedWidth(trace, 17) : 0;
  const u64 pointerBytes = qv::RecordedWidth(trace, 0);
  const u64 headerBytes = kindBytes + pointerBytes + 4;
  for (;;) {
    // What is left is taken from the record's end, never from a running
    // count, so no width or block size can make it wrap around.
    const u64 left = trace.BytesLeft();
    if (left < headerBytes) break;

    // Peek at the byte count: a block whose bytes are not all in the record
    // ends the list unread.
    const i64 start = file->Tell();
    u8 sizeBytes[4] = {};
    file->Seek(start + i64(kindBytes + pointerBytes), SEEK_SET);
    const bool gotSize = file->Read(sizeBytes, 4);
    file->Seek(start, SEEK_SET);
    if (!gotSize) break;
    const u32 size = u32(sizeBytes[0]) | u32(sizeBytes[1]) << 8 | u32(sizeBytes[2]) << 16 |
                     u32(sizeBytes[3]) << 24;
    qv::CheckAgainstRecordSize(trace, size);
    if (size > left - headerBytes) break;

    int kind = -1;
    if (withKinds) {
      TintType<17> recordedKind;
      recordedKind.Read(trace);
      kind = recordedKind.value;
    }
    auto block = std::make_unique<SDataPtr>();
    block->Read(trace);
    vertexData.items.push_back(block.get());
    block.release();
    vertexDataIndex.items.push_back(kind);
  }
}

namespace {

void ListVertexBlocks(CCallInfo* visitor, int withData, CTrace* trace, SEs2VertexBlocks& blocks) {
  if (!withData || !trace->IsRecordedWithData()) return;
  visitor->AddParameter("vertexData", &blocks.vertexData, 1);
  visitor->AddParameter("vertexDataIndex", &blocks.vertexDataIndex, 1);
}

}  // namespace

CEs2_glDrawArrays_v1::CEs2_glDrawArrays_v1(CTrace* trace) : CEs2_glDrawArrays_v1_Base(trace) {
  m_blocks.Read(*trace, false);
}
void CEs2_glDrawArrays_v1::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glDrawArrays_v1_Base::ListParams(visitor, withData);
  ListVertexBlocks(visitor, withData, trace, m_blocks);
}

CEs2_glDrawArrays_v14::CEs2_glDrawArrays_v14(CTrace* trace) : CEs2_glDrawArrays_v14_Base(trace) {
  m_blocks.Read(*trace, true);
}
void CEs2_glDrawArrays_v14::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glDrawArrays_v14_Base::ListParams(visitor, withData);
  ListVertexBlocks(visitor, withData, trace, m_blocks);
}

CEs2_glDrawElements_v1::CEs2_glDrawElements_v1(CTrace* trace) : CEs2_glDrawElements_v1_Base(trace) {
  m_indices.Read(*trace);
  m_indicesOffset.Read(*trace);
}
SApiTypeBase* CEs2_glDrawElements_v1::ListedIndices() {
  return m_indices.data ? static_cast<SApiTypeBase*>(&m_indices) : &m_indicesOffset;
}
void CEs2_glDrawElements_v1::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glDrawElements_v1_Base::ListParams(visitor, withData);
  visitor->AddParameter("indices", ListedIndices(), 0);
}

CEs2_glDrawElements_v7::CEs2_glDrawElements_v7(CTrace* trace) : CEs2_glDrawElements_v7_Base(trace) {
  m_indices.Read(*trace);
  m_indicesOffset.Read(*trace);
  m_blocks.Read(*trace, false);
}
SApiTypeBase* CEs2_glDrawElements_v7::ListedIndices() {
  return m_indices.data ? static_cast<SApiTypeBase*>(&m_indices) : &m_indicesOffset;
}
void CEs2_glDrawElements_v7::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glDrawElements_v7_Base::ListParams(visitor, withData);
  visitor->AddParameter("indices", ListedIndices(), 0);
  if (withData && trace->IsRecordedWithData()) visitor->AddParameter("indicesOffset", &m_indicesOffset, 1);
  ListVertexBlocks(visitor, withData, trace, m_blocks);
}

CEs2_glDrawElements_v14::CEs2_glDrawElements_v14(CTrace* trace) : CEs2_glDrawElements_v14_Base(trace) {
  m_indices.Read(*trace);
  m_indicesOffset.Read(*trace);
  m_blocks.Read(*trace, true);
}
SApiTypeBase* CEs2_glDrawElements_v14::ListedIndices() {
  return m_indices.data ? static_cast<SApiTypeBase*>(&m_indices) : &m_indicesOffset;
}
void CEs2_glDrawElements_v14::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glDrawElements_v14_Base::ListParams(visitor, withData);
  visitor->AddParameter("indices", ListedIndices(), 0);
  if (withData && trace->IsRecordedWithData()) visitor->AddParameter("indicesOffset", &m_indicesOffset, 1);
  ListVertexBlocks(visitor, withData, trace, m_blocks);
}

// ---- glShaderSource -------------------------------------------------------

CEs2_glShaderSource_v1::CEs2_glShaderSource_v1(CTrace* trace)
    : CEs2_glShaderSource_v1_Base(trace), m_callNumber(trace->GetCallNumber()) {
  // Joined up to each string's first zero byte, never past the strings
  // actually read, whatever count says.
  std::string joined;
  if (m_string.elements && m_count.value > 0) {
    const u64 n = std::min<u64>(u64(m_count.value), m_string.ElementCount());
    for (u64 i = 0; i < n; ++i) joined += m_string.elements[i].CStr();
  }
  m_source.SetCharacters(joined.data(), u32(joined.size()));
  m_source.length = u32(joined.size()) + 1;
}

void CEs2_glShaderSource_v1::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glShaderSource_v1_Base::ListParams(visitor, withData);
  visitor->AddParameter("source", &m_source, 1);
}

// ---- Rows and factory ------------------------------------------------------

namespace {

template <class C>
CApiCall* Make(CTrace* trace) {
  return new C(trace);
}

constexpr SEs2CallRow kRows[] = {
#define CALL(id, fn, ver, cat, ret, state, params) \
  {id, #fn, ver, cat, state, &Make<CEs2_##fn##_v##ver>},
#define CUSTOM_CALL CALL
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
static_assert(kRowCount == 145, "145 ES 2.0 call classes");

constexpr bool RowsInOrder() {
  for (size_t i = 1; i < kRowCount; ++i) {
    if (kRows[i].id < kRows[i - 1].id) return false;
    if (kRows[i].id == kRows[i - 1].id && kRows[i].version <= kRows[i - 1].version) return false;
  }
  return kRows[0].version == 1;
}
static_assert(RowsInOrder(), "es2_calls.def rows run by id, then by rising version");

constexpr u16 kFirstId = 2001;
constexpr u16 kIdCount = 142;

// Index of the first row of each id.
constexpr std::array<u8, kIdCount> MakeFirstRows() {
  std::array<u8, kIdCount> first{};
  for (size_t i = kRowCount; i-- > 0;) first[kRows[i].id - kFirstId] = u8(i);
  return first;
}
constexpr std::array<u8, kIdCount> kFirstRow = MakeFirstRows();

}  // namespace

std::span<const SEs2CallRow> Es2CallRows() { return {kRows, kRowCount}; }

const SEs2CallRow* FindEs2CallRow(u32 id, u32 traceVersion) {
  if (id - kFirstId >= kIdCount || traceVersion == 0) return nullptr;
  const SEs2CallRow* found = nullptr;
  for (size_t i = kFirstRow[id - kFirstId]; i < kRowCount && kRows[i].id == id; ++i)
    if (kRows[i].version <= traceVersion) found = &kRows[i];
  return found;
}

CApiCall* CreateEs2Call(CTrace* trace, u16 id) {
  const SEs2CallRow* row = FindEs2CallRow(id, trace->GetVersion());
  return row ? row->make(trace) : nullptr;
}
