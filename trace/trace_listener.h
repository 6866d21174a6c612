#pragma once
// A small registry through which the trace reader publishes its progress.
// The player registers no listener of its own.
#include <utility>
#include <vector>

#include "base/types.h"

class CBasicEvent {
 public:
  virtual ~CBasicEvent() = default;
  virtual void OnEvent(u32 key, void* data) = 0;
};

class TraceListenerRegistry {
 public:
  void Register(u32 key, CBasicEvent* listener);
  void Unregister(u32 key, CBasicEvent* listener);
  // Calls every listener registered under key; always true.
  bool Notify(u32 key, void* data);

 private:
  std::vector<std::pair<u32, CBasicEvent*>> m_listeners;
};

TraceListenerRegistry* GetTraceListenerRegistry();
