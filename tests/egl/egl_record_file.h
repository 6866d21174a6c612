#pragma once
// A record context over one EGL record's payload at a chosen trace version.
#include <vector>

#include "support/egl_records.h"
#include "support/record_file.h"

namespace qv::test {

class EglRecordFile : public RecordFile {
 public:
  EglRecordFile(const std::vector<u8>& payload, u32 version, std::vector<i8> sizes = Host64TypeSizes())
      : RecordFile(payload, std::move(sizes), version) {}

  CTrace* Trace() { return &RecordFile::Trace(); }
};

}  // namespace qv::test
