#include "calls/draw_blocks.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "base/io_manager.h"
#include "calls/call_info.h"
#include "calls/record_context.h"
#include "calls/record_readers.h"

namespace {

// Blocks live where their call does.
void DestroyBlock(SDataPtr* block) {
  block->~SDataPtr();
  CCallStorage::Unplace(block);
}

struct SBlockDestroyer {
  void operator()(SDataPtr* block) const { DestroyBlock(block); }
};

}  // namespace

SVertexBlockList::~SVertexBlockList() {
  for (SDataPtr* block : vertexData.items) DestroyBlock(block);
}

void SVertexBlockList::ReadBlocks(CTrace& trace, bool withKinds, u64 keepAtEnd, EOversized oversized) {
  const u64 kindBytes = withKinds ? trace.GetEsTypeBytes(17) : 0;
  const u64 pointerBytes = trace.GetEsTypeBytes(0);
  // Most draws read from buffers and end without a block.
  const u64 inRecord = trace.BytesLeft();
  if (inRecord < keepAtEnd || inRecord - keepAtEnd < kindBytes + pointerBytes + 4) return;
  // The lists are built here and stored once, in one block each; a block
  // read before a throw is still the list's own.
  thread_local std::vector<SDataPtr*> blocks;
  thread_local std::vector<int> kinds;
  blocks.assign(vertexData.items.begin(), vertexData.items.end());
  kinds.assign(vertexDataIndex.items.begin(), vertexDataIndex.items.end());
  const auto store = [this] {
    vertexData.items.Assign(blocks);
    vertexDataIndex.items.Assign(kinds);
  };
  try {
    ReadEachBlock(trace, kindBytes, pointerBytes, keepAtEnd, oversized, blocks, kinds);
  } catch (...) {
    store();
    throw;
  }
  store();
}

void SVertexBlockList::ReadEachBlock(CTrace& trace, u64 kindBytes, u64 pointerBytes, u64 keepAtEnd,
                                     EOversized oversized, std::vector<SDataPtr*>& blocks, std::vector<int>& kinds) {
  IOManager* file = trace.GetFile();
  const bool withKinds = kindBytes != 0;
  const u64 headerBytes = kindBytes + pointerBytes + 4;
  for (;;) {
    // What is left is taken from the record's end, never from a running
    // count, so no width or block size can make it wrap around.
    const u64 inRecord = trace.BytesLeft();
    if (inRecord < keepAtEnd) break;
    const u64 left = inRecord - keepAtEnd;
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
    if (oversized == EOversized::kThrow) qv::CheckAgainstRecordSize(trace, size);
    if (size > left - headerBytes) break;

    int kind = -1;
    if (withKinds) {
      TintType<17> recordedKind;
      recordedKind.Read(trace);
      kind = recordedKind.value;
    }
    blocks.reserve(blocks.size() + 1);
    kinds.reserve(kinds.size() + 1);
    std::unique_ptr<SDataPtr, SBlockDestroyer> block(new (CCallStorage::Place(sizeof(SDataPtr))) SDataPtr());
    block->Read(trace);
    blocks.push_back(block.release());
    kinds.push_back(kind);
  }
}

void SVertexBlockList::List(CCallInfo* visitor, const char* label, const char* kindsLabel, int withData,
                            CTrace& trace) {
  if (!withData || !trace.IsRecordedWithData()) return;
  visitor->AddParameter(label, &vertexData, 1);
  visitor->AddParameter(kindsLabel, &vertexDataIndex, 1);
}

void SIndicesOrOffset::Read(CTrace& trace) {
  indices.Read(trace);
  offset.Read(trace);
}

void SIndicesOrOffset::List(CCallInfo* visitor, const char* label, int, CTrace&) {
  visitor->AddParameter(label, ListedValue(), 0);
}

void SIndicesAndOffset::List(CCallInfo* visitor, const char* label, const char* offsetLabel, int withData,
                             CTrace& trace) {
  SIndicesOrOffset::List(visitor, label, withData, trace);
  if (withData && trace.IsRecordedWithData()) visitor->AddParameter(offsetLabel, &offset, 1);
}
