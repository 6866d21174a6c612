#pragma once
// ES 2.0 call records for tests: payload builders (the recorded GL error
// first, then the call's fields as the trace format lays them down) and a
// record file that builds the call through the ES 2.0 factory and lists it.
//
//   RecordWriter w = Es2Payload();                               // error 0
//   w.Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 5);   // glBindBuffer
//   Es2RecordFile file(w);
//   auto call = file.Build(Es2Id::glBindBuffer);
//   Es2Listing list = ListEs2Call(*call, 1);
//
// The builders write from the format alone and share nothing with es2/.
#include <memory>
#include <string>
#include <vector>

#include "base/io_manager.h"
#include "base/types.h"
#include "support/call_id.h"
#include "support/record_writer.h"

class CApiCall;
class CTrace;

namespace qv::test {

// A payload that starts with the recorded GL error.
RecordWriter Es2Payload(u32 glError = 0, std::vector<i8> typeSizes = Host64TypeSizes());

// One block that a draw records for a client-side array.
struct SEs2DrawBlock {
  u64 pointer = 0x1000;
  std::vector<u8> bytes;
  int kind = -1;  // attribute index; written only by the version-14 layouts
};

// glDrawArrays: mode, first, count, then the blocks (each preceded by its
// kind when withKinds, the version-14 layout).
RecordWriter Es2DrawArrays(u32 mode, i32 first, i32 count, const std::vector<SEs2DrawBlock>& blocks,
                           bool withKinds, std::vector<i8> typeSizes = Host64TypeSizes());
// glDrawElements from version 7: mode, count, type, index block, indices
// offset, then the blocks as for glDrawArrays.
RecordWriter Es2DrawElements(u32 mode, i32 count, u32 type, u64 indexPointer, const std::vector<u8>& indexBytes,
                             u64 indicesOffset, const std::vector<SEs2DrawBlock>& blocks, bool withKinds,
                             std::vector<i8> typeSizes = Host64TypeSizes());

// glBufferData of bytes (their count is the size) with usage, and
// glBufferSubData of bytes at offset; ES 1.1 records them alike.
RecordWriter Es2BufferData(u32 target, const std::vector<u8>& bytes, u32 usage);
RecordWriter Es2BufferSubData(u32 target, i64 offset, const std::vector<u8>& bytes);

// glDrawElementsInstanced: mode, count, type (unsigned short), instances,
// the index block (none when empty), the indices offset, then the blocks.
RecordWriter Es3DrawElementsInstanced(i32 count, i32 instances, const std::vector<u8>& indices, u64 offset,
                                      const std::vector<std::vector<u8>>& blocks);
// glDrawArraysInstanced: mode, first, count, instances; no blocks.
RecordWriter Es3DrawArraysInstanced(i32 first, i32 count, i32 instances);

// One string of glShaderSource's array; a null pointer writes no characters.
struct SEs2SourceString {
  u64 pointer = 0x2000;
  std::string text;  // may hold zero bytes
};
// glShaderSource: shader, count, the string array (null when arrayPointer is
// 0), the length array.
RecordWriter Es2ShaderSource(u32 shader, i32 count, u64 arrayPointer, const std::vector<SEs2SourceString>& strings,
                             const std::vector<i32>& lengths);

// glTexImage2D: the eight scalars, the pixel block, the alignment.
RecordWriter Es2TexImage2D(u32 target, i32 level, u32 internalformat, i32 width, i32 height, i32 border,
                           u32 format, u32 type, u64 pixelPointer, const std::vector<u8>& pixels, i32 alignment);

// A call's description, with the texts the console log prints.
struct Es2Listing {
  std::string apiName;
  std::string family;
  std::string error;         // full text
  bool hasReturn = false;
  std::string returnText;    // full text
  bool hasParams = false;    // false: GetParams() is null
  std::vector<std::string> names;
  std::vector<std::string> texts;  // short texts
  std::vector<int> dataMarks;
};
Es2Listing ListEs2Call(CApiCall& call, int withData);

// One ES 2.0 (or ES 3.0: the same layout) record in a file of its own,
// followed by bytes of a next record that a reader must never take.
class Es2RecordFile {
 public:
  static constexpr u8 kNextRecordByte = 0xEE;

  explicit Es2RecordFile(const RecordWriter& payload, u32 version = 14, u32 callNumber = 1);
  ~Es2RecordFile();
  Es2RecordFile(const Es2RecordFile&) = delete;
  Es2RecordFile& operator=(const Es2RecordFile&) = delete;

  CTrace& Trace() { return *m_trace; }
  // The object the id's family factory builds, owned by the caller; null
  // when none.
  std::unique_ptr<CApiCall> Build(Es2Id id);
  std::unique_ptr<CApiCall> Build(Es3Id id);
  // Payload bytes consumed so far.
  i64 Consumed();
  u32 RecordSize() const { return m_size; }

 private:
  std::vector<i8> m_sizes;
  std::string m_path;
  IOManager m_file;
  std::unique_ptr<CTrace> m_trace;
  u32 m_size;
};

}  // namespace qv::test
