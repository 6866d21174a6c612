/*
 * Serves tests from two sides: it writes GL payloads in the recorded layout, and it puts such a
 * payload into a real file from which the call factories build call objects. The payload builders
 * start with the recorded GL error and append parameters in a fixed order, which must match what
 * the calls read. A record file owns the temporary file and the trace opened on it, and the
 * listing function flattens a built call into plain strings for comparison.
 */
#include "support/es2_records.h"

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/record_context.h"
#include "support/temp_files.h"
#include "trace/call_families.h"

namespace qv::test {

// Writes the error before anything else, so callers append just the return value, if there is one,
// and the parameters.
RecordWriter Es2Payload(u32 glError, std::vector<i8> typeSizes) {
  RecordWriter w(std::move(typeSizes));
  w.Scalar(kEsGLenum, glError);
  return w;
}

namespace {

// With kinds, a signed integer precedes each block's pointer and bytes; without them the blocks
// follow one another directly.
void WriteBlocks(RecordWriter& w, const std::vector<SEs2DrawBlock>& blocks, bool withKinds) {
  for (const SEs2DrawBlock& b : blocks) {
    if (withKinds) w.SignedScalar(kEsGLint, b.kind);
    w.DataBlock(b.pointer, b.bytes);
  }
}

}  // namespace

RecordWriter Es2DrawArrays(u32 mode, i32 first, i32 count, const std::vector<SEs2DrawBlock>& blocks,
                           bool withKinds, std::vector<i8> typeSizes) {
  RecordWriter w = Es2Payload(0, std::move(typeSizes));
  w.Scalar(kEsGLenum, mode).SignedScalar(kEsGLint, first).SignedScalar(kEsGLsizei, count);
  WriteBlocks(w, blocks, withKinds);
  return w;
}

// Index data comes before the offset, and both come before the vertex blocks. Both are written in
// any case, whether the indices come from client memory or from a buffer.
RecordWriter Es2DrawElements(u32 mode, i32 count, u32 type, u64 indexPointer, const std::vector<u8>& indexBytes,
                             u64 indicesOffset, const std::vector<SEs2DrawBlock>& blocks, bool withKinds,
                             std::vector<i8> typeSizes) {
  RecordWriter w = Es2Payload(0, std::move(typeSizes));
  w.Scalar(kEsGLenum, mode).SignedScalar(kEsGLsizei, count).Scalar(kEsGLenum, type);
  w.DataBlock(indexPointer, indexBytes).Pointer(indicesOffset);
  WriteBlocks(w, blocks, withKinds);
  return w;
}

// The recorded size is taken from the bytes, so size parameter and data block agree.
RecordWriter Es2BufferData(u32 target, const std::vector<u8>& bytes, u32 usage) {
  return Es2Payload().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizeiptr, static_cast<i64>(bytes.size()))
      .DataBlock(0x9000, bytes).Scalar(kEsGLenum, usage);
}

RecordWriter Es2BufferSubData(u32 target, i64 offset, const std::vector<u8>& bytes) {
  return Es2Payload().Scalar(kEsGLenum, target).SignedScalar(kEsGLintptr, offset)
      .SignedScalar(kEsGLsizeiptr, static_cast<i64>(bytes.size())).DataBlock(0x9000, bytes);
}

RecordWriter Es3DrawElementsInstanced(i32 count, i32 instances, const std::vector<u8>& indices, u64 offset,
                                      const std::vector<std::vector<u8>>& blocks) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, count).Scalar(kEsGLenum, GL_UNSIGNED_SHORT);
  // Without index bytes the block's pointer is null, and the offset after it is what locates the
  // indices.
  w.SignedScalar(kEsGLsizei, instances).DataBlock(indices.empty() ? 0 : 0x7300, indices).Pointer(offset);
  for (const auto& b : blocks) w.DataBlock(0x7000, b);
  return w;
}

RecordWriter Es3DrawArraysInstanced(i32 first, i32 count, i32 instances) {
  return Es2Payload().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLint, first).SignedScalar(kEsGLsizei, count)
      .SignedScalar(kEsGLsizei, instances);
}

// The number of strings is written separately from count, so a test can make the two differ. With
// a null arrayPointer that number is still written, but no string follows it.
RecordWriter Es2ShaderSource(u32 shader, i32 count, u64 arrayPointer, const std::vector<SEs2SourceString>& strings,
                             const std::vector<i32>& lengths) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLuint, shader).SignedScalar(kEsGLsizei, count);
  w.Pointer(arrayPointer).U32(static_cast<u32>(strings.size()));
  if (arrayPointer != 0)
    for (const SEs2SourceString& s : strings) w.String(s.pointer, s.text);
  std::vector<u64> lengthValues;
  // Passing through u32 keeps a negative length to 32 bits: -1 becomes 0xFFFFFFFF and not a 64-bit
  // value of all ones.
  for (i32 l : lengths) lengthValues.push_back(static_cast<u32>(l));
  // No lengths are recorded as a null array of zero elements.
  w.Array(lengths.empty() ? 0 : 0x3000, kEsGLint, static_cast<u32>(lengths.size()), lengthValues);
  return w;
}

RecordWriter Es2TexImage2D(u32 target, i32 level, u32 internalformat, i32 width, i32 height, i32 border,
                           u32 format, u32 type, u64 pixelPointer, const std::vector<u8>& pixels, i32 alignment) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, target).SignedScalar(kEsGLint, level).Scalar(kEsGLenum, internalformat);
  w.SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height).SignedScalar(kEsGLint, border);
  w.Scalar(kEsGLenum, format).Scalar(kEsGLenum, type);
  // The unpack alignment is no parameter of glTexImage2D; the record adds it after the pixels.
  w.DataBlock(pixelPointer, pixels).SignedScalar(kEsGLint, alignment);
  return w;
}

// Copies the texts into the result because the call info is local and ends with this function. A
// missing name becomes an empty string, and a missing error or return value leaves its fields at
// their defaults.
Es2Listing ListEs2Call(CApiCall& call, int withData) {
  CGenCallInfo info;
  call.ListParams(&info, withData);
  Es2Listing out;
  out.apiName = info.GetApiName() ? info.GetApiName() : "";
  out.family = info.GetApiFamily() ? info.GetApiFamily() : "";
  if (info.GetError()) out.error = info.GetError()->FullText().CStr();
  if (SApiTypeBase* r = info.GetReturnValue()) {
    out.hasReturn = true;
    out.returnText = r->FullText().CStr();
  }
  out.hasParams = info.GetParams() != nullptr;
  for (size_t k = 0; k < info.GetParamCount(); ++k) {
    out.names.push_back(info.GetParamNames()[k]);
    out.texts.push_back(info.GetParam(k)->ShortText().CStr());
    out.dataMarks.push_back(info.GetParamDataMarks()[k]);
  }
  return out;
}

// Writes the payload to a temporary file, reopens it through m_file and sets up a trace whose
// current record starts at offset 0. Throws if the file cannot be opened, written in full or
// reopened.
Es2RecordFile::Es2RecordFile(const RecordWriter& payload, u32 version, u32 callNumber)
    : m_sizes(payload.TypeSizes()), m_size(static_cast<u32>(payload.Size())) {
  m_path = MakeTempFile("qv_es2_record_");
  const int fd = open(m_path.c_str(), O_WRONLY);
  if (fd < 0) throw std::runtime_error("Es2RecordFile: no temporary file");
  std::vector<u8> bytes = payload.Payload();
  // These 64 marker bytes stand for a following record and are not counted in m_size, so a call
  // that reads too far gets marker bytes instead of the end of the file, and Consumed shows the
  // excess.
  bytes.insert(bytes.end(), 64, kNextRecordByte);
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  if (!written || !m_file.Open(CKvetString(m_path.c_str()), true))
    throw std::runtime_error("Es2RecordFile: record file not written");
  m_file.Seek(0, SEEK_SET);
  m_trace = std::make_unique<CTrace>(&m_file, version, 1, m_sizes.data(), static_cast<u8>(m_sizes.size()));
  m_trace->SetRecord(0, m_size);
  m_trace->SetCallNumber(callNumber);
}

// The trace was given a pointer to m_file, so it goes before the file is closed; the temporary
// file is removed last.
Es2RecordFile::~Es2RecordFile() {
  m_trace.reset();
  m_file.Close();
  std::remove(m_path.c_str());
}

std::unique_ptr<CApiCall> Es2RecordFile::Build(Es2Id id) {
  return std::unique_ptr<CApiCall>(CreateEs2Call(m_trace.get(), IdNumber(id)));
}

// ES 3.0 records share the layout: the recorded error first.
std::unique_ptr<CApiCall> Es2RecordFile::Build(Es3Id id) {
  return std::unique_ptr<CApiCall>(CreateEs3Call(m_trace.get(), IdNumber(id)));
}

// The record starts at offset 0, so the file position equals the number of bytes read so far.
i64 Es2RecordFile::Consumed() { return m_file.Tell(); }

}  // namespace qv::test
