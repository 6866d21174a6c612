#pragma once
// Call objects for the state tests: built by the ES 2.0 factory from a
// record that holds only the error, then given their arguments directly.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "es2/es2_calls.h"
#include "state/context_state.h"
#include "support/es2_records.h"

namespace qv::test {

template <class C>
std::unique_ptr<C> MakeCall() {
  Es2RecordFile file(Es2Payload());
  std::unique_ptr<CApiCall> call = file.Build(C::kCallId);
  return std::unique_ptr<C>(static_cast<C*>(call.release()));
}

// Gives a block value (SDataPtr, SImage2D) its bytes.
template <class Block>
void SetBytes(Block& block, const std::vector<u8>& bytes) {
  block.size = u32(bytes.size());
  block.data = std::make_unique<u8[]>(bytes.size());
  std::memcpy(block.data.get(), bytes.data(), bytes.size());
  block.pointer.value = 0x1000;
}

// Gives an array value its elements.
template <class Array, class V>
void SetElements(Array& array, const std::vector<V>& values) {
  array.count = u32(values.size() / Array::kGroupSize);
  array.pointer.value = 0x2000;
  array.elements = std::make_unique<std::remove_reference_t<decltype(array.elements[0])>[]>(values.size());
  for (size_t i = 0; i < values.size(); ++i) array.elements[i].value = values[i];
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
