#include "trace/call_families.h"

#include <array>
#include <iterator>

#include "calls/api_call.h"

namespace {

// The EGL extension calls 1100-1105 and the extension calls above 4090 are
// read and logged but never played.
constexpr SCallFamily kFamilies[] = {
    {"EGL", 1001, 1200, 1001, 1034, CreateEglCall, &kEglFamilyPlay, ETracker::kEgl, {{1, true}}, nullptr},
    {"ES2", 2001, 2142, 2001, 2142, CreateEs2Call, &kEs2FamilyPlay, ETracker::kEs2, {{4, false}, {5, true}},
     ClearObjectNameMaps},
    {"ES1", 3001, 3145, 3001, 3145, CreateEs1Call, &kEs1FamilyPlay, ETracker::kEs1, {{2, false}, {3, true}},
     ClearEs1ObjectNameMaps},
    {"EXT", 4001, 4239, 4001, 4090, CreateExtCall, &kExtFamilyPlay, ETracker::kNone, {}, nullptr},
    {"ES3", 5001, 5246, 5001, 5246, CreateEs3Call, &kEs3FamilyPlay, ETracker::kNone, {}, nullptr},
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

// Every loaded call asks for its tracker: by family byte, the family (1 + its
// index; 0 none, as for byte 0) and which of its tracked entries it is.
struct STrackingEntry {
  u8 family = 0;
  u8 entry = 0;
};
constexpr std::array<STrackingEntry, 256> kTrackingByByte = [] {
  std::array<STrackingEntry, 256> table{};
  for (size_t i = std::size(kFamilies); i-- > 0;)
    for (size_t k = std::size(kFamilies[i].tracked); k-- > 0;)
      if (const u8 b = kFamilies[i].tracked[k].familyByte; b != 0)
        table[b] = {static_cast<u8>(i + 1), static_cast<u8>(k)};
  return table;
}();

// The family whose tracker the calls of a family byte update, and how.
const SCallFamily* FindTracking(u8 familyByte, const STrackedCalls** calls) {
  const STrackingEntry found = kTrackingByByte[familyByte];
  if (found.family == 0) return nullptr;
  const SCallFamily& family = kFamilies[found.family - 1];
  *calls = &family.tracked[found.entry];
  return &family;
}

}  // namespace

const SCallFamily* FamilyTracking(u8 familyByte) {
  const STrackedCalls* calls = nullptr;
  return FindTracking(familyByte, &calls);
}

void ClearFamilyNameMaps() {
  // EGL, EXT and ES3 have no name tables and leave this null.
  for (const SCallFamily& family : kFamilies)
    if (family.clearNames) family.clearNames();
}

ETracker UpdateCallTracker(CApiCall* call, const STrackers& trackers) {
  if (call == nullptr) return ETracker::kNone;
  const STrackedCalls* calls = nullptr;
  const SCallFamily* family = FindTracking(call->GetFamily(), &calls);
  if (family == nullptr || (!calls->withRecordedError && call->HasRecordedError())) return ETracker::kNone;
  call->UpdateTracker(trackers);
  return family->tracker;
}
