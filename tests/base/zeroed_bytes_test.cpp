#include "base/zeroed_bytes.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace {

using qv::CZeroedBytes;

std::vector<u8> Contents(const CZeroedBytes& bytes) { return {bytes.data(), bytes.data() + bytes.size()}; }

// Resident bytes of the process now.
u64 ResidentBytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<u64>(resident) * static_cast<u64>(sysconf(_SC_PAGESIZE));
}

TEST(ZeroedBytes, WritesLandWithinTheBlockAndZerosOverwriteWhatWasThere) {
  const u8 recorded[] = {1, 2, 3, 4};
  CZeroedBytes bytes(8, recorded, 4);
  EXPECT_EQ(Contents(bytes), (std::vector<u8>{1, 2, 3, 4, 0, 0, 0, 0}));
  const u8 write[] = {9, 0, 0};
  EXPECT_TRUE(bytes.Write(2, write, 3));
  EXPECT_EQ(Contents(bytes), (std::vector<u8>{1, 2, 9, 0, 0, 0, 0, 0})) << "the zero run clears the 4";
  EXPECT_FALSE(bytes.Write(6, write, 3));
  EXPECT_FALSE(bytes.Write(9, write, 0));
  EXPECT_EQ(Contents(bytes), (std::vector<u8>{1, 2, 9, 0, 0, 0, 0, 0})) << "nothing written past the end";
  EXPECT_TRUE(bytes.Write(8, write, 0));
}

// A recorded size is no recorded data: a block of 256 MiB that takes a
// zero-padded write of 64 MiB and four bytes far in costs a few pages.
TEST(ZeroedBytes, ABlockCostsMemoryOnlyWhereSomethingButZerosWasWritten) {
  constexpr u64 kMiB = u64{1} << 20;
  const std::vector<u8> padded(64 * kMiB, 0);
  const u8 four[] = {1, 2, 3, 4};
  const u64 before = ResidentBytes();
  CZeroedBytes bytes(256 * kMiB);
  ASSERT_EQ(bytes.size(), 256 * kMiB);
  EXPECT_TRUE(bytes.Write(0, padded.data(), padded.size()));
  EXPECT_TRUE(bytes.Write(128 * kMiB, four, 4));
  EXPECT_EQ(bytes.data()[128 * kMiB + 3], 4);
  EXPECT_LT(ResidentBytes(), before + 4 * kMiB);
}

}  // namespace
