#include "calls/trackers.h"

#include "state/context_state.h"
#include "state/egl_state.h"
#include "state/es1_context_state.h"

template <class T>
void TTrackerDelete<T>::operator()(T* tracker) const {
  delete tracker;
}

template <class T>
TTrackerPtr<T> NewTracker() {
  return TTrackerPtr<T>(new T());
}

template <class T>
std::shared_ptr<const T> SnapshotOf(const T& tracker) {
  return std::make_shared<const T>(tracker);
}

template <class T>
void CopyTracker(const T& from, T& to) {
  to = from;
}

#define QV_TRACKER_COPIES(T)                                 \
  template struct TTrackerDelete<T>;                         \
  template TTrackerPtr<T> NewTracker<T>();                   \
  template std::shared_ptr<const T> SnapshotOf<T>(const T&); \
  template void CopyTracker<T>(const T&, T&);

QV_TRACKER_COPIES(SEglState)
QV_TRACKER_COPIES(Es1ContextState)
QV_TRACKER_COPIES(ContextState)
