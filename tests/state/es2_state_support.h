#pragma once
// Call objects for the state tests: built by their family's factory from a
// record of the values given in record order (support/call_records.h).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "state/context_state.h"
#include "state/recorded_bytes.h"
#include "support/call_records.h"
#include "support/es2_records.h"

namespace qv::test {

// Call built as BuildCall builds it and kept to the end of the test
// program: the trackers point into the blocks of the calls that recorded a
// buffer's or a level's bytes, as the loaded trace keeps its calls, so such
// a call must outlive every state that took it.
template <class Call, class... V>
Call& KeptCall(const V&... values) {
  static std::vector<std::unique_ptr<Call>> kept;
  return *kept.emplace_back(BuildCall<Call>(values...));
}

// What a buffer's tracked contents give for bytes 0 to size: the base
// block, then each written range over it; zeros where nothing was recorded.
inline std::vector<u8> KnownBytes(const qv::state::CBufferBytes& contents, u64 size) {
  std::vector<u8> bytes(size, 0);
  if (contents.Base()) std::memcpy(bytes.data(), contents.Base(), std::min(size, contents.BaseHeld()));
  contents.ForEachWrite([&](u64 offset, const qv::state::SWrittenRange& range) {
    for (u64 i = 0; i < range.size && offset + i < size; ++i) bytes[offset + i] = range.bytes ? range.bytes[i] : 0;
  });
  return bytes;
}

}  // namespace qv::test
