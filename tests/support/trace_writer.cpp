/*
 * Assembles a trace file in memory: header, call stream, render-state records, then footer.
 * Records go into separate buffers, and the parts are only joined in Build, so the header and
 * footer may still be changed after records were added. Static helpers write, cut and patch
 * finished bytes, and TempTracePath gives them a place on disk that lasts as long as the process.
 */
#include "trace_writer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace qv::test {

std::vector<std::int8_t> DefaultTypeSizes(int pointerWidth) {
  const auto p = static_cast<std::int8_t>(pointerWidth);
  // The sign marks a signed type, so a pointer width of 8 gives 8 for pointers and -8 for the
  // intptr types.
  const auto sp = static_cast<std::int8_t>(-pointerWidth);
  // Indices: 0 pointer, 1 EGLint, 2 EGLBoolean, 3 EGLenum, 4-8 EGL handles,
  // 9-11 native types, 12 GLenum, 13 GLboolean, 14 GLbitfield, 15 GLbyte,
  // 16 GLshort, 17 GLint, 18 GLsizei, 19 GLubyte, 20 GLushort, 21 GLuint,
  // 22 GLfloat, 23 GLclampf, 24 GLfixed, 25 GLintptr, 26 GLsizeiptr,
  // 27 GLclampx, 28 EGLImageKHR, 29 GLeglImageOES, 30 GLint64, 31 GLuint64.
  return {p, -4, 4, 4, p, p, p, p, p, p, p, p, 4, 1, 4, -1,
          -2, -4, -4, 1, 2, 4, 4, 4, -4, sp, sp, -4, p, p, -8, 8};
}

TraceWriter::TraceWriter(TraceHeader header) : m_header(std::move(header)) {}

void TraceWriter::PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first on every host. The byte-order mark goes through here too, so choosing the
// opposite mark changes those four bytes and nothing else in the file.
void TraceWriter::PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void TraceWriter::PutU64(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The size field counts the payload alone, not the six framing bytes: a 5-byte payload takes 11
// bytes in the stream.
void TraceWriter::Frame(Bytes& out, std::uint32_t size, std::uint16_t id, const Bytes& payload) {
  PutU32(out, size);
  PutU16(out, id);
  out.insert(out.end(), payload.begin(), payload.end());
}

TraceWriter& TraceWriter::Record(std::uint16_t id, const Bytes& payload) {
  return RawRecord(static_cast<std::uint32_t>(payload.size()), id, payload);
}

TraceWriter& TraceWriter::RawRecord(std::uint32_t size, std::uint16_t id, const Bytes& payload) {
  // Taken before Frame grows the stream. Raw adds no start of its own, but its bytes still shift
  // the records after it.
  m_recordStarts.push_back(m_calls.size());
  Frame(m_calls, size, id, payload);
  return *this;
}

TraceWriter& TraceWriter::Thread(std::uint64_t threadId) {
  Bytes payload;
  PutU64(payload, threadId);
  return Record(1, payload);
}

TraceWriter& TraceWriter::Marker(std::uint16_t id) { return Record(id); }

TraceWriter& TraceWriter::Raw(const Bytes& bytes) {
  m_calls.insert(m_calls.end(), bytes.begin(), bytes.end());
  return *this;
}

TraceWriter& TraceWriter::RenderStateRecord(std::uint16_t id, const Bytes& payload) {
  Frame(m_renderState, static_cast<std::uint32_t>(payload.size()), id, payload);
  return *this;
}

TraceWriter& TraceWriter::Footer(TraceFooter footer) {
  m_footer = footer;
  return *this;
}

TraceWriter& TraceWriter::NoFooter() {
  m_footer.reset();
  return *this;
}

Bytes TraceWriter::BuildHeader() const {
  const TraceHeader& h = m_header;
  Bytes out;
  for (std::size_t i = 0; i < 8; ++i) out.push_back(i < h.magic.size() ? static_cast<std::uint8_t>(h.magic[i]) : 0);
  PutU32(out, h.byteOrderMark);
  PutU32(out, h.version);
  out.push_back(h.recordedWithData);
  if (h.version >= 11) out.push_back(h.headerByte);
  PutU32(out, h.headerWord);
  // Below version 8 the sizes follow with no count before them, so a reader has to know how many
  // there are.
  if (h.version >= 8) {
    out.push_back(h.typeCountField ? *h.typeCountField : static_cast<std::uint8_t>(h.typeSizes.size()));
  }
  for (std::int8_t size : h.typeSizes) out.push_back(static_cast<std::uint8_t>(size));
  if (h.version >= 13) {
    // A count field that is set changes only the number written; the real entries still follow it.
    PutU32(out, static_cast<std::uint32_t>(h.disabledCountField ? *h.disabledCountField
                                                                : static_cast<std::int32_t>(h.disabledCalls.size())));
    for (std::uint32_t call : h.disabledCalls) PutU32(out, call);
    PutU32(out, static_cast<std::uint32_t>(h.overrideCountField ? *h.overrideCountField
                                                                : static_cast<std::int32_t>(h.overrides.size())));
    for (const TraceOverride& o : h.overrides) {
      PutU32(out, o.call);
      PutU32(out, h.overrideSizeField ? *h.overrideSizeField : static_cast<std::uint32_t>(o.bytes.size()));
      out.insert(out.end(), o.bytes.begin(), o.bytes.end());
    }
  }
  return out;
}

std::size_t TraceWriter::HeaderSize() const { return BuildHeader().size(); }

// The default header is 63 bytes (23 up to the type table, 32 sizes, two 4-byte counts), so the
// first record starts at 63 and, after a 5-byte payload, the second at 74.
std::vector<std::size_t> TraceWriter::RecordOffsets() const {
  const std::size_t base = HeaderSize();
  std::vector<std::size_t> offsets;
  offsets.reserve(m_recordStarts.size());
  for (std::size_t start : m_recordStarts) offsets.push_back(base + start);
  return offsets;
}

Bytes TraceWriter::Build() const {
  Bytes out = BuildHeader();
  out.insert(out.end(), m_calls.begin(), m_calls.end());
  const std::size_t renderStateStart = out.size();
  out.insert(out.end(), m_renderState.begin(), m_renderState.end());
  if (m_footer && m_header.version >= 12) {
    out.push_back(static_cast<std::uint8_t>(m_footer->check1));
    out.push_back(static_cast<std::uint8_t>(m_footer->check2));
    // An offset set by the test wins, even if it points nowhere useful. The default is an absolute
    // file position, header included.
    const std::uint64_t offset = m_footer->renderStateOffset
                                     ? *m_footer->renderStateOffset
                                     : (m_renderState.empty() ? 0 : static_cast<std::uint64_t>(renderStateStart));
    PutU64(out, offset);
  }
  return out;
}

bool TraceWriter::WriteBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also reports
  // buffered data that could not be written.
  return std::fclose(file) == 0 && ok;
}

Bytes TraceWriter::Truncated(const Bytes& bytes, std::size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

void TraceWriter::Poke32(Bytes& bytes, std::size_t offset, std::uint32_t v) {
  // Stops at the end of the bytes: at offset 8 of 10, only the two low bytes are written.
  for (int i = 0; i < 4 && offset + i < bytes.size(); ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

namespace {

// One directory per process, removed when the process ends.
struct STempDirectory {
  STempDirectory()
      : owner(::getpid()), path(std::filesystem::temp_directory_path() / ("quorvane-" + std::to_string(owner))) {
    std::filesystem::create_directories(path);
  }
  ~STempDirectory() {
    // A forked child that exits must not take its parent's files with it.
    if (::getpid() != owner) return;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  pid_t owner;
  std::filesystem::path path;
};

}  // namespace

std::string TempTracePath(const std::string& name) {
  // Made on the first call and destroyed at normal process exit. The same name gives the same path
  // throughout the process.
  static const STempDirectory directory;
  std::filesystem::create_directories(directory.path);
  return (directory.path / name).string();
}

}  // namespace qv::test
