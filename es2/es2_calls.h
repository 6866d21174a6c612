#pragma once
// The OpenGL ES 2.0 call classes, generated from es2/es2_calls.def: one class
// CEs2_<function>_v<version> per row, derived from CEs2Call, holding one
// public value member m_<name> per parameter (and m_return for a return
// value), reading them in record order and listing them in the same order.
//
// How a dispatcher gets a class's parameters: build the description with
// ListParams(info, 1) (the loaded trace does so) and take argument k as
// element k of CGenCallInfo::GetParams(), k being the position of the
// parameter in its row of es2_calls.def, counted from 0 (HIDDEN members are
// not listed and take no position; DATA members come where the row puts
// them). The return value is apart: CGenCallInfo::GetReturnValue().
//
//   CGenCallInfo& info = ...;                       // glVertexAttribPointer
//   auto& index = info.Param<TuintType<21>>(0);
//   auto& ptr = info.Param<TPointer>(5);
//
// The hand-written classes at the end of this file give their own positions.
// Host entry points by call id: es2/es2_host.h.
#include <cstddef>
#include <span>

#include "calls/composite_types.h"
#include "calls/value_types.h"
#include "es2/es2_call.h"
#include "es2/es2_call_table.h"

// Composite value types of the table, named so that a row needs no commas.
using SGLuintArray = SArrayPtr<TuintType<21>, 1, 1>;
using SGLintArray = SArrayPtr<TintType<17>, 1, 1>;
using SGLsizeiArray = SArrayPtr<TintType<18>, 1, 1>;
using SGLfloatArray = SArrayPtr<TfloatType<22>, 1, 1>;
using SGLenumArray = SArrayPtr<TGLenum, 1, 1>;
using SGLbooleanArray = SArrayPtr<TGLboolean, 1, 1>;
using SPointerArray = SArrayPtr<TPointer, 1, 1>;
using SStringArray = SArrayPtr<SString, 1, 1>;
using SGLfloatVec2Array = SArrayPtr<TfloatType<22>, 2, 1>;
using SGLfloatVec3Array = SArrayPtr<TfloatType<22>, 3, 1>;
using SGLfloatVec4Array = SArrayPtr<TfloatType<22>, 4, 1>;
using SGLintVec2Array = SArrayPtr<TintType<17>, 2, 1>;
using SGLintVec3Array = SArrayPtr<TintType<17>, 3, 1>;
using SGLintVec4Array = SArrayPtr<TintType<17>, 4, 1>;
using SGLfloatMat2Array = SArrayPtr<TfloatType<22>, 2, 2>;
using SGLfloatMat3Array = SArrayPtr<TfloatType<22>, 3, 3>;
using SGLfloatMat4Array = SArrayPtr<TfloatType<22>, 4, 4>;
using SGLfloatVec1 = SPtr<TfloatType<22>, 1, 1>;
using SGLfloatVec2 = SPtr<TfloatType<22>, 2, 1>;
using SGLfloatVec3 = SPtr<TfloatType<22>, 3, 1>;
using SGLfloatVec4 = SPtr<TfloatType<22>, 4, 1>;

// The return member of a call without a return value: reads and lists
// nothing, takes no room.
struct SEs2NoReturn {
  void Read(CTrace&) {}
};
template <class T>
struct TEs2ReturnOf {
  using Type = T;
};
template <>
struct TEs2ReturnOf<void> {
  using Type = SEs2NoReturn;
};
inline void ListEs2Return(CCallInfo*, SEs2NoReturn&) {}
inline void ListEs2Return(CCallInfo* visitor, SApiTypeBase& value) { visitor->SetReturnValue(&value); }

// A table row's class. CUSTOM_CALL rows generate the base <class>_Base with
// the row's members; the class itself is written by hand below.
#define QV_ES2_CALL_CLASS(cls, id, fn, cat, ret, state, params)               \
  class cls : public CEs2Call {                                               \
   public:                                                                    \
    static constexpr u16 kCallId = id;                                        \
    static constexpr const char* kApiName = #fn;                              \
    static constexpr const char* kCategory = cat;                             \
    static constexpr bool kHasStateUpdate = state;                            \
    explicit cls(CTrace* trace);                                              \
    void ListParams(CCallInfo* visitor, int withData) override;               \
    const char* GetApiName() const override { return kApiName; }              \
    u16 GetCallId() const override { return kCallId; }                        \
    const char* GetCategory() const override { return kCategory; }            \
    [[no_unique_address]] TEs2ReturnOf<ret>::Type m_return;                   \
    QV_ES2_EACH_MEMBER(params)                                                \
  };

#pragma push_macro("NONE")
#undef NONE
#define NONE void
#define CALL(id, fn, ver, cat, ret, state, params) \
  QV_ES2_CALL_CLASS(CEs2_##fn##_v##ver, id, fn, cat, ret, state, params)
#define CUSTOM_CALL(id, fn, ver, cat, ret, state, params) \
  QV_ES2_CALL_CLASS(CEs2_##fn##_v##ver##_Base, id, fn, cat, ret, state, params)
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL
#pragma pop_macro("NONE")

// ---- Hand-written classes -------------------------------------------------

// The vertex data that a draw recorded for its client-side arrays: the
// blocks that follow the draw's arguments to the end of the record, each
// with its kind (the attribute index, recorded from version 14 on; -1
// before). The blocks are owned here.
struct SEs2VertexBlocks {
  SVectorData<SDataPtr*> vertexData;
  SVectorData<int> vertexDataIndex;

  SEs2VertexBlocks() = default;
  ~SEs2VertexBlocks();
  SEs2VertexBlocks(const SEs2VertexBlocks&) = delete;
  SEs2VertexBlocks& operator=(const SEs2VertexBlocks&) = delete;

  // Reads blocks while a whole block (its kind, pointer, byte count and
  // bytes) fits in what is left of the record; a partial block ends the
  // list unread. A byte count above the record's payload size throws the
  // block-size error.
  void Read(CTrace& trace, bool withKinds);
};

// glDrawArrays: mode 0, first 1, count 2; with data vertexData 3 and
// vertexDataIndex 4.
class CEs2_glDrawArrays_v1 : public CEs2_glDrawArrays_v1_Base {
 public:
  explicit CEs2_glDrawArrays_v1(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  SEs2VertexBlocks m_blocks;
};
class CEs2_glDrawArrays_v14 : public CEs2_glDrawArrays_v14_Base {
 public:
  explicit CEs2_glDrawArrays_v14(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  SEs2VertexBlocks m_blocks;
};

// glDrawElements: mode 0, count 1, type 2, indices 3 (the index block when
// it holds bytes, else the pointer m_indicesOffset); from version 7, with
// data, indicesOffset 4, vertexData 5, vertexDataIndex 6.
class CEs2_glDrawElements_v1 : public CEs2_glDrawElements_v1_Base {
 public:
  explicit CEs2_glDrawElements_v1(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  // What `indices` lists: the block with bytes, else the recorded pointer.
  SApiTypeBase* ListedIndices();
  SDataPtr m_indices;
  TPointer m_indicesOffset;
};
class CEs2_glDrawElements_v7 : public CEs2_glDrawElements_v7_Base {
 public:
  explicit CEs2_glDrawElements_v7(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  SApiTypeBase* ListedIndices();
  SDataPtr m_indices;
  TPointer m_indicesOffset;
  SEs2VertexBlocks m_blocks;
};
class CEs2_glDrawElements_v14 : public CEs2_glDrawElements_v14_Base {
 public:
  explicit CEs2_glDrawElements_v14(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  SApiTypeBase* ListedIndices();
  SDataPtr m_indices;
  TPointer m_indicesOffset;
  SEs2VertexBlocks m_blocks;
};

// glShaderSource: shader 0, count 1, string 2, length 3, then the joined
// text source 4, marked as data but listed whatever withData says (pointer
// 0, so it prints "NULL"; its length field is the joined length + 1). It also keeps its own 1-based call number, the
// key of the trace header's replacement sources.
class CEs2_glShaderSource_v1 : public CEs2_glShaderSource_v1_Base {
 public:
  explicit CEs2_glShaderSource_v1(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  SString m_source;
  u32 m_callNumber = 0;
};

// ---- The catalogue as data ------------------------------------------------

// One row of es2_calls.def, for the factory and for tests.
struct SEs2CallRow {
  u16 id;
  const char* name;
  u32 version;  // first trace version of the layout
  const char* category;
  bool hasStateUpdate;
  CApiCall* (*make)(CTrace* trace);
};
std::span<const SEs2CallRow> Es2CallRows();

// The class of the row for id and trace version: the row of the id with the
// highest version not above traceVersion; null for an id outside 2001-2142
// or version 0.
const SEs2CallRow* FindEs2CallRow(u32 id, u32 traceVersion);
