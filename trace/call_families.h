#pragma once
// The call families, one registry row each: the id block its factory
// builds, the ids its dispatcher plays, the loader's tracker it updates and
// the name tables the players empty. A family with empty entries has its
// records read past and its calls reported as not played.
#include <span>

#include "base/types.h"
#include "calls/trackers.h"

class CApiCall;
class CPlayback;
class CTrace;
struct SCallEntry;
struct SEglState;
class Es1ContextState;
class ContextState;

enum class ETracker : u8 { kNone, kEgl, kEs1, kEs2 };

// The calls of one family byte that update a family's tracker (CApiCall's
// family byte; 0 for none).
struct STrackedCalls {
  u8 familyByte = 0;
  // Also those recorded with an error. A GL call that failed then changed
  // nothing; EGL calls and extension calls update their tracker whatever
  // error they recorded.
  bool withRecordedError = false;
};

struct SCallFamily {
  const char* name;
  u16 firstId, lastId;  // the ids the factory builds
  u16 playFirst, playLast;  // the ids the dispatcher plays (none when 0)
  CApiCall* (*create)(CTrace* trace, u16 id);  // null for an id without a class
  // Non-zero when played, 0 when failed ("Error call:%s %d").
  u32 (*play)(CPlayback* player, SCallEntry* entry);
  // The tracker this family keeps, and the calls that update it (extension
  // calls reach the ES 1.1 and ES 2.0 ones); each call applies its own
  // update (CApiCall::UpdateTracker).
  ETracker tracker;
  STrackedCalls tracked[2];
  void (*clearNames)();  // empties the family's recorded-to-live name tables
};

std::span<const SCallFamily> CallFamilies();
// The family whose factory builds id, or null.
const SCallFamily* FamilyBuilding(u16 id);
// The family whose dispatcher plays id, or null.
const SCallFamily* FamilyPlaying(u16 id);
// The family whose tracker a call of this family byte updates, or null.
const SCallFamily* FamilyTracking(u8 familyByte);
// Empties every family's name tables: when playback starts and on a
// replayed eglTerminate.
void ClearFamilyNameMaps();

// The factories: the call object for the record the context stands at, or
// null for an id without a class or trace version 0 (nothing is read then).
CApiCall* CreateEglCall(CTrace* trace, u16 id);
CApiCall* CreateEs2Call(CTrace* trace, u16 id);
CApiCall* CreateEs1Call(CTrace* trace, u16 id);
CApiCall* CreateExtCall(CTrace* trace, u16 id);
CApiCall* CreateEs3Call(CTrace* trace, u16 id);

// Runs a call's tracked-state update, as the loader and the analysis player
// do: by the tracked calls of the registry (STrackedCalls), so an extension
// call reaches the tracker of the API it was recorded on. The tracker
// reached, or kNone.
ETracker UpdateCallTracker(CApiCall* call, const STrackers& trackers);

