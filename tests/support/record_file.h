#pragma once
// A record context over real bytes: the payload is written to a temporary
// file, followed by bytes that stand for the next record, and read through
// the real IOManager, so a reader that passes the record's end is caught.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/io_manager.h"
#include "calls/record_context.h"
#include "support/record_writer.h"
#include "support/temp_files.h"

namespace qv::test {

// Bytes after the record: a reader that takes any of them misreads.
inline constexpr u8 kNextRecordByte = 0xEE;
inline constexpr size_t kNextRecordBytes = 64;

class RecordFile {
 public:
  // recordSize defaults to the payload's size; a larger one claims bytes
  // that the file does not have.
  RecordFile(const std::vector<u8>& payload, std::vector<i8> sizes, u32 version = 14, i64 recordSize = -1,
             bool withNextRecord = true)
      : m_sizes(std::move(sizes)) {
    m_path = MakeTempFile("qv_record_");
    const int fd = open(m_path.c_str(), O_WRONLY);
    EXPECT_GE(fd, 0);
    std::vector<u8> bytes = payload;
    if (withNextRecord) bytes.insert(bytes.end(), kNextRecordBytes, kNextRecordByte);
    if (bytes.empty()) bytes.push_back(kNextRecordByte);  // an empty file cannot be opened
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    EXPECT_TRUE(m_file.Open(CKvetString(m_path.c_str()), true));
    m_file.Seek(0, 0);
    m_trace = std::make_unique<CTrace>(&m_file, version, 1, m_sizes.data(), static_cast<u8>(m_sizes.size()));
    m_trace->SetRecord(0, static_cast<u32>(recordSize < 0 ? static_cast<i64>(payload.size()) : recordSize));
  }
  explicit RecordFile(const RecordWriter& writer, i64 recordSize = -1, bool withNextRecord = true)
      : RecordFile(writer.Payload(), writer.TypeSizes(), 14, recordSize, withNextRecord) {}
  ~RecordFile() {
    m_trace.reset();
    m_file.Close();
    std::remove(m_path.c_str());
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  CTrace& Trace() { return *m_trace; }
  // Bytes consumed from the start of the record.
  i64 Consumed() { return m_file.Tell(); }

 private:
  std::vector<i8> m_sizes;
  std::string m_path;
  IOManager m_file;
  std::unique_ptr<CTrace> m_trace;
};

}  // namespace qv::test
