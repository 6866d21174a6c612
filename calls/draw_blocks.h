#pragma once
// The value types that close a draw record: the index block of an element
// draw (or, with an element buffer bound, the recorded offset) and the
// vertex blocks recorded for the client-side arrays. They list themselves
// (mark SELF in the call tables): a draw's listing depends on what was
// recorded.
#include <vector>

#include "calls/composite_types.h"
#include "calls/value_types.h"

class CCallInfo;
class CTrace;

// The vertex data a draw recorded for its client-side arrays: the blocks
// that follow the draw's arguments to the end of the record, each with its
// kind (the attribute index, when WithKinds; -1 otherwise). The blocks are
// owned here. Lists the blocks and their kinds, with data only.
struct SVertexBlockList {
  using Listed = SVectorData<SDataPtr*>;
  using ListedSecond = SVectorData<int>;
  SVectorData<SDataPtr*> vertexData;
  SVectorData<int> vertexDataIndex;

  SVertexBlockList() = default;
  ~SVertexBlockList();
  SVertexBlockList(const SVertexBlockList&) = delete;
  SVertexBlockList& operator=(const SVertexBlockList&) = delete;

  // What a byte count above the record's payload size does: throw the
  // block-size error (ES 2.0), or end the list like any block that does not
  // fit (ES 3.0).
  enum class EOversized : u8 { kThrow, kEndList };

  // Reads blocks while a whole block (its kind, pointer, byte count and
  // bytes) fits in what is left of the record less keepAtEnd bytes (fields
  // that follow the blocks); a partial block ends the list unread.
  void ReadBlocks(CTrace& trace, bool withKinds, u64 keepAtEnd = 0, EOversized oversized = EOversized::kThrow);
  void List(CCallInfo* visitor, const char* label, const char* kindsLabel, int withData, CTrace& trace);

 private:
  // kindBytes 0: the blocks have no kinds.
  static void ReadEachBlock(CTrace& trace, u64 kindBytes, u64 pointerBytes, u64 keepAtEnd, EOversized oversized,
                            std::vector<SDataPtr*>& blocks, std::vector<int>& kinds);
};

template <bool WithKinds>
struct TVertexBlocks : SVertexBlockList {
  void Read(CTrace& trace) { ReadBlocks(trace, WithKinds); }
};
using SVertexBlocks = TVertexBlocks<false>;
using SVertexBlocksWithKinds = TVertexBlocks<true>;

// The `indices` argument of an element draw: the recorded index block, then
// the recorded pointer (an offset into the element buffer when the block is
// empty). Lists the block when it holds bytes, else the pointer.
struct SIndicesOrOffset {
  using Listed = SApiTypeBase;  // the block or the pointer
  SDataPtr indices;
  TPointer offset;

  void Read(CTrace& trace);
  SApiTypeBase* ListedValue() { return indices.data ? static_cast<SApiTypeBase*>(&indices) : &offset; }
  void List(CCallInfo* visitor, const char* label, int withData, CTrace& trace);
};

// From trace version 7 the pointer is also listed on its own, with data.
struct SIndicesAndOffset : SIndicesOrOffset {
  using ListedSecond = TPointer;
  void List(CCallInfo* visitor, const char* label, const char* offsetLabel, int withData, CTrace& trace);
};
