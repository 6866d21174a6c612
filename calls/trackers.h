#pragma once
// The loader's (or the analysis player's) trackers, handed to a call's
// tracked-state update; a call updates the one of its family.
#include <memory>

struct SEglState;
class Es1ContextState;
class ContextState;

struct STrackers {
  SEglState* egl = nullptr;
  Es1ContextState* es1 = nullptr;
  ContextState* es2 = nullptr;
};

// The tracker of a type: TrackerOf<ContextState>(trackers) is trackers.es2.
template <class T>
T* TrackerOf(const STrackers& trackers);
template <>
inline SEglState* TrackerOf<SEglState>(const STrackers& trackers) {
  return trackers.egl;
}
template <>
inline Es1ContextState* TrackerOf<Es1ContextState>(const STrackers& trackers) {
  return trackers.es1;
}
template <>
inline ContextState* TrackerOf<ContextState>(const STrackers& trackers) {
  return trackers.es2;
}

// The trackers' lifetimes and copies, written with the tracker types
// (state/tracker_copies.cpp), so the loaded trace keeps its trackers and
// their per-frame snapshots without knowing their layouts.
template <class T>
struct TTrackerDelete {
  void operator()(T* tracker) const;
};
template <class T>
using TTrackerPtr = std::unique_ptr<T, TTrackerDelete<T>>;
// A tracker in its starting state.
template <class T>
TTrackerPtr<T> NewTracker();
// A snapshot of the tracker as it stands now.
template <class T>
std::shared_ptr<const T> SnapshotOf(const T& tracker);
// Overwrites `to` with a copy of `from`.
template <class T>
void CopyTracker(const T& from, T& to);
