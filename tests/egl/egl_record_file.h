#pragma once
// A record context over one EGL record's payload at a chosen trace version,
// written to a temporary file and read through the real IOManager, with
// bytes after it that a reader passing the record's end would take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/io_manager.h"
#include "support/egl_records.h"
#include "trace/record_context.h"

namespace qv::test {

class EglRecordFile {
 public:
  EglRecordFile(const std::vector<u8>& payload, u32 version, std::vector<i8> sizes = Host64TypeSizes())
      : m_sizes(std::move(sizes)) {
    char name[] = "/tmp/qv_egl_record_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    m_path = name;
    std::vector<u8> bytes = payload;
    bytes.insert(bytes.end(), 32, 0xEE);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    EXPECT_TRUE(m_file.Open(CKvetString(m_path.c_str()), true));
    m_file.Seek(0, 0);
    m_trace = std::make_unique<CTrace>(&m_file, version, 1, m_sizes.data(), static_cast<u8>(m_sizes.size()));
    m_trace->SetRecord(0, static_cast<u32>(payload.size()));
  }
  ~EglRecordFile() {
    m_trace.reset();
    m_file.Close();
    std::remove(m_path.c_str());
  }

  CTrace* Trace() { return m_trace.get(); }
  i64 Consumed() { return m_file.Tell(); }

 private:
  std::vector<i8> m_sizes;
  std::string m_path;
  IOManager m_file;
  std::unique_ptr<CTrace> m_trace;
};

}  // namespace qv::test
