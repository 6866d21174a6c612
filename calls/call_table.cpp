/*
 * Finds call-table rows by binary search over a plain span, which must be sorted by id.
 */
#include "calls/call_table.h"

#include <algorithm>

namespace qv {

const SCallRow* FirstCallRow(std::span<const SCallRow> rows, u32 id) {
  const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                   [](const SCallRow& row, u32 key) { return row.id < key; });
  return it != rows.end() && it->id == id ? &*it : nullptr;
}

const SCallRow* FindCallRow(std::span<const SCallRow> rows, u32 id, u32 version) {
  if (version == 0) return nullptr;
  const SCallRow* found = nullptr;
  // For an id with rows from 1 and from 5, version 4 keeps the first and version 7 the second.
  for (const SCallRow* row = FirstCallRow(rows, id); row && row < rows.data() + rows.size() && row->id == id; ++row)
    if (row->from <= version) found = row;
  return found;
}

}  // namespace qv
