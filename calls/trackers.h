#pragma once
// The loader's (or the analysis player's) trackers, handed to a call's
// tracked-state update; a call updates the one of its family.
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
