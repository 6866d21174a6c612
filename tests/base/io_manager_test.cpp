#include "base/io_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/trace_writer.h"

namespace {

using qv::test::Bytes;
using qv::test::TempTracePath;
using qv::test::TraceWriter;

// As a u8, i * 7 alone repeats every 256 bytes. Adding i >> 8 shifts each block, so byte 256 is 1
// where byte 0 is 0, and a read from the wrong block shows.
Bytes Pattern(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<u8>(i * 7 + (i >> 8));
  return bytes;
}

// Each test uses the process-wide window with a small capacity, so the slice
// logic is exercised on small files.
class FileWindow : public ::testing::Test {
 protected:
  void SetUp() override { GetMemoryManager()->SetCapacity(64); }
  void TearDown() override {
    GetMemoryManager()->Close();
    GetMemoryManager()->SetCapacity(MemoryManager::kDefaultCapacity);
  }
  CKvetString Write(const std::string& name, const Bytes& bytes) {
    const std::string path = TempTracePath(name);
    EXPECT_TRUE(TraceWriter::WriteBytes(path, bytes));
    return CKvetString(path.c_str());
  }
  MemoryManager& m = *GetMemoryManager();
};

TEST_F(FileWindow, SeekWhence) {
  ASSERT_TRUE(m.Open(Write("seek.bin", Pattern(1000))));
  // Whence 2 counts back from the end: 1000 - 10 = 990.
  EXPECT_EQ(m.Seek(10, 2), 990);
  EXPECT_EQ(m.Seek(0, 1), 990);
  EXPECT_EQ(m.Seek(-90, 1), 900);
  EXPECT_EQ(m.Seek(0, 2), 1000);  // the end itself: a record may end there
  EXPECT_EQ(m.Seek(1000, 0), 1000);
  EXPECT_EQ(m.Seek(5, 0), 5);
  // The rows with whence 1 count from 5, where the seek above left the position: 5 + 996 = 1001
  // and 5 - 6 = -1 both lie outside the file. They rely on each failed seek leaving it there.
  const struct {
    i64 offset;
    u32 whence;
  } bad[] = {{-1, 0}, {1001, 0}, {1001, 2}, {-1, 2}, {996, 1}, {-6, 1}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.offset);
    // Caught by hand so that the error code can be compared as well.
    try {
      m.Seek(b.offset, b.whence);
      ADD_FAILURE() << "no throw";
    } catch (const MemoryManagerException& e) {
      EXPECT_EQ(e.GetCode(), kMemoryBadSeek);
    }
    EXPECT_EQ(m.Tell(), 5);
  }
}

TEST_F(FileWindow, ReadsAcrossSlicesAndAtTheEnd) {
  const Bytes data = Pattern(1000);
  ASSERT_TRUE(m.Open(Write("slices.bin", data)));
  // 6 bytes starting 2 before the end of the first slice.
  m.Seek(62, 0);
  u8 got[6];
  ASSERT_TRUE(m.Read(got, 6));
  EXPECT_EQ(Bytes(got, got + 6), Bytes(data.begin() + 62, data.begin() + 68));
  // The window now starts at the read itself, not at a multiple of 64.
  EXPECT_EQ(m.GetWindowStart(), 62);
  EXPECT_EQ(m.Tell(), 68);
  // The last bytes succeed; one more fails without moving.
  m.Seek(4, 2);
  ASSERT_TRUE(m.Read(got, 4));
  EXPECT_EQ(Bytes(got, got + 4), Bytes(data.end() - 4, data.end()));
  m.Seek(4, 2);
  EXPECT_THROW(m.Read(got, 5), MemoryManagerException);
  EXPECT_EQ(m.Tell(), 996);
}

TEST_F(FileWindow, ReadLargerThanTheWindowComesFromTheFile) {
  const Bytes data = Pattern(1000);
  ASSERT_TRUE(m.Open(Write("large.bin", data)));
  m.Seek(100, 0);
  Bytes got(500);
  ASSERT_TRUE(m.Read(got.data(), got.size()));
  EXPECT_EQ(got, Bytes(data.begin() + 100, data.begin() + 600));
  EXPECT_EQ(m.Tell(), 600);
  // The 500 bytes must not have made the window grow past its 64.
  EXPECT_LE(m.GetAllocated(), m.GetCapacity());
  // The window carries on after it.
  u8 b = 0;
  ASSERT_TRUE(m.Read(&b, 1));
  EXPECT_EQ(b, data[600]);
}

// A loaded trace gives back the window behind it; reading there again still
// gives the file's bytes, from a reloaded window.
TEST_F(FileWindow, ForgottenBytesAreReadAgainFromTheFile) {
  m.SetCapacity(MemoryManager::kDefaultCapacity);
  const Bytes data = Pattern(3 * MemoryManager::kForgetSlice + 123);
  ASSERT_TRUE(m.Open(Write("forget.bin", data)));
  const i64 done = 2 * MemoryManager::kForgetSlice + 77;
  m.Seek(done, 0);
  m.ForgetBefore(done);
  Bytes got(200);
  ASSERT_TRUE(m.Read(got.data(), got.size()));
  EXPECT_EQ(got, Bytes(data.begin() + done, data.begin() + done + 200));
  EXPECT_EQ(m.GetWindowStart(), 0);  // what is ahead stays in the window
  for (const i64 at : {i64(0), i64(5000), done - 8}) {
    SCOPED_TRACE(at);
    m.Seek(at, 0);
    ASSERT_TRUE(m.Read(got.data(), 8));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 8), Bytes(data.begin() + at, data.begin() + at + 8));
  }
  EXPECT_EQ(m.GetWindowStart(), 0);  // reloaded from the first read before the forgotten end
}

TEST_F(FileWindow, CloseAndReopen) {
  const CKvetString path = Write("reopen.bin", Pattern(100));
  ASSERT_TRUE(m.Open(path));
  m.Close();
  u8 b = 0;
  // On a closed window a read answers false while a seek throws.
  EXPECT_FALSE(m.Read(&b, 1));
  EXPECT_THROW(m.Seek(0, 0), MemoryManagerException);
  ASSERT_TRUE(m.Open(path));
  ASSERT_TRUE(m.Read(&b, 1));
  EXPECT_EQ(b, Pattern(1)[0]);
  EXPECT_FALSE(m.Open(TempTracePath("missing.bin").c_str()));
  EXPECT_FALSE(m.Open("/tmp"));  // not a regular file
  EXPECT_FALSE(m.Open("/dev/null"));
}

TEST_F(FileWindow, IOManagerTurnsWindowFailuresIntoResults) {
  IOManager io;
  ASSERT_TRUE(io.Open(Write("io.bin", Pattern(10)), true));
  EXPECT_EQ(io.FileSize(), 10);
  u8 got[11];
  EXPECT_FALSE(io.Read(got, 11));  // past the end: a failed read
  // Getting all 10 bytes shows that the failed read did not move the position.
  EXPECT_TRUE(io.Read(got, 10));
  EXPECT_FALSE(io.Read(got, 1));
  io.Close();
  EXPECT_FALSE(io.Read(got, 1));
  // An empty file opens; every read fails.
  ASSERT_TRUE(io.Open(Write("empty.bin", {}), true));
  EXPECT_FALSE(io.Read(got, 1));
  EXPECT_EQ(io.Seek(0, 1), 0);
}

// The real 20 MiB window and 64-bit positions on a sparse file past 4 GiB.
TEST(FileWindowLarge, PositionsPastFourGiB) {
  GetMemoryManager()->SetCapacity(MemoryManager::kDefaultCapacity);
  const std::string path = TempTracePath("sparse.bin");
  // Cut to 32 bits this size would be 4096, so a narrowed position shows up.
  const i64 size = (i64{1} << 32) + 4096;
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Writing only the last 4 bytes leaves a hole that reads as zeros, hence the two zeros
    // expected below.
    ASSERT_EQ(fseeko(f, size - 4, SEEK_SET), 0);
    const u8 tail[4] = {1, 2, 3, 4};
    ASSERT_EQ(std::fwrite(tail, 1, 4, f), 4u);
    // Closing flushes the tail, so it is in the file before io opens it.
    std::fclose(f);
  }
  IOManager io;
  ASSERT_TRUE(io.Open(path.c_str(), true));
  EXPECT_EQ(io.FileSize(), size);
  EXPECT_EQ(io.Seek(6, 2), size - 6);
  u8 got[6];
  ASSERT_TRUE(io.Read(got, 6));
  EXPECT_EQ(Bytes(got, got + 6), (Bytes{0, 0, 1, 2, 3, 4}));
  EXPECT_EQ(io.Tell(), size);
  io.Close();
  std::remove(path.c_str());
}

}  // namespace
