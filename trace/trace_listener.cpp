/*
 * Passes events to listeners by key, calling them in registration order through pointers it does
 * not own, so a listener must unregister before it is destroyed.
 */
#include "trace/trace_listener.h"

#include <algorithm>

void TraceListenerRegistry::Register(u32 key, CBasicEvent* listener) {
  if (listener != nullptr) m_listeners.emplace_back(key, listener);
}

void TraceListenerRegistry::Unregister(u32 key, CBasicEvent* listener) {
  // Removes each matching pair, so one call undoes repeated registrations.
  std::erase(m_listeners, std::make_pair(key, listener));
}

bool TraceListenerRegistry::Notify(u32 key, void* data) {
  // A copy: a listener may unregister itself while it is called.
  const auto listeners = m_listeners;
  for (const auto& [k, listener] : listeners) {
    if (k == key) listener->OnEvent(key, data);
  }
  return true;
}

TraceListenerRegistry* GetTraceListenerRegistry() {
  static TraceListenerRegistry registry;
  return &registry;
}
