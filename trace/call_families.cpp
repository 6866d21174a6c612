#include "trace/call_families.h"

#include <array>
#include <iterator>

#include "calls/api_call.h"
#include "calls/value_types.h"
#include "playback/family_dispatch.h"

namespace {

// The EGL extension calls 1100-1105 and the extension calls above 4090 are
// read and logged but never played.
constexpr SCallFamily kFamilies[] = {
    {"EGL", 1001, 1200, 1001, 1034, CreateEglCall, PlayEglCall, ETracker::kEgl, {1, 1}, nullptr},
    {"ES2", 2001, 2142, 2001, 2142, CreateEs2Call, PlayEs2Call, ETracker::kEs2, {4, 5},
     ClearObjectNameMaps},
    {"ES1", 3001, 3145, 3001, 3145, CreateEs1Call, PlayEs1Call, ETracker::kEs1, {2, 3},
     ClearEs1ObjectNameMaps},
    {"EXT", 4001, 4239, 4001, 4090, CreateExtCall, PlayExtCall, ETracker::kNone, {0, 0}, nullptr},
    {"ES3", 5001, 5246, 5001, 5246, CreateEs3Call, PlayEs3Call, ETracker::kNone, {0, 0}, nullptr},
};

}  // namespace

std::span<const SCallFamily> CallFamilies() { return kFamilies; }

const SCallFamily* FamilyBuilding(u16 id) {
  for (const SCallFamily& family : kFamilies)
    if (id >= family.firstId && id <= family.lastId) return &family;
  return nullptr;
}

const SCallFamily* FamilyPlaying(u16 id) {
  for (const SCallFamily& family : kFamilies)
    if (family.playFirst != 0 && id >= family.playFirst && id <= family.playLast) return &family;
  return nullptr;
}

namespace {
// Every loaded call asks for its tracker: the families by family byte (1 +
// the first family tracking it; 0 none, as for byte 0).
constexpr std::array<u8, 256> kTrackingByByte = [] {
  std::array<u8, 256> table{};
  for (size_t i = std::size(kFamilies); i-- > 0;)
    for (const u8 b : kFamilies[i].trackedBytes)
      if (b != 0) table[b] = static_cast<u8>(i + 1);
  return table;
}();
}  // namespace

const SCallFamily* FamilyTracking(u8 familyByte) {
  const u8 k = kTrackingByByte[familyByte];
  return k == 0 ? nullptr : &kFamilies[k - 1];
}

void ClearFamilyNameMaps() {
  for (const SCallFamily& family : kFamilies)
    if (family.clearNames) family.clearNames();
}

ETracker UpdateCallTracker(CApiCall* call, const STrackers& trackers) {
  if (call == nullptr || call->GetRecordedError()->value != 0) return ETracker::kNone;
  const SCallFamily* family = FamilyTracking(call->GetFamily());
  if (family == nullptr) return ETracker::kNone;
  call->UpdateTracker(trackers);
  return family->tracker;
}
