// Arbitrary record bytes: every reader stays inside the record, whatever the
// sizes and counts say (run under ASan, this also shows no read or
// allocation goes past what the record holds).
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "calls/record_readers.h"
#include "record_fixture.h"

namespace qv::test {
namespace {

template <typename V>
void ReadOne(RecordFile& file, i64 recordSize) {
  V v;
  try {
    v.Read(file.Trace());
  } catch (const std::logic_error&) {
  }
  ASSERT_LE(file.Consumed(), recordSize);
}

TEST(RandomRecords, ReadersNeverPassTheRecordEnd) {
  std::mt19937 rng(20261221);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // Small counts and sizes are likely, so readers get past their headers.
    std::vector<u8> bytes(rng() % 96);
    for (u8& b : bytes) {
      const u32 pick = rng() % 6;
      b = pick < 3 ? 0 : pick < 5 ? static_cast<u8>(1 + rng() % 24) : static_cast<u8>(rng());
    }
    std::vector<i8> sizes = Host64TypeSizes();
    if (round % 2) sizes = Host32TypeSizes();
    RecordWriter w(sizes);
    w.Bytes(bytes.data(), bytes.size());
    RecordFile file(w);
    const i64 size = static_cast<i64>(bytes.size());
    for (int pass = 0; pass < 3; ++pass) {
      ReadOne<TGLError>(file, size);
      ReadOne<TPointer>(file, size);
      ReadOne<SDataPtr>(file, size);
      ReadOne<SString>(file, size);
      ReadOne<SImage2D>(file, size);
      ReadOne<SArrayPtr<TuintType<21>, 1, 1>>(file, size);
      ReadOne<SArrayPtr<TfloatType<22>, 4, 4>>(file, size);
      ReadOne<SArrayPtr<SString, 1, 1>>(file, size);
      ReadOne<SArrayPtr<TPointer, 1, 1>>(file, size);
      ReadOne<SArrayPtr<TuintType<30>, 1, 1>>(file, size);
      ReadOne<SEglAttribList>(file, size);
      ReadOne<SPtr<TGLfixed, 4, 4>>(file, size);
      ReadOne<SEglNativeWindowDesc>(file, size);
      ReadOne<SEglNativePixmapDesc>(file, size);
      ReadOne<TuintType<31>>(file, size);
    }
  }
}

}  // namespace
}  // namespace qv::test
