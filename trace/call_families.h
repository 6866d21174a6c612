#pragma once
// The call families, one registry row each: the id block its factory
// builds, the ids its dispatcher plays and how it plays them, the loader's
// tracker it updates and the name tables the players empty. A family with
// empty entries has its records read past and its calls reported as not
// played.
#include <span>

#include "base/types.h"
#include "calls/call_table.h"
#include "calls/trackers.h"

class CApiCall;
class CGenCallInfo;
class CReplayContext;
class CTrace;
struct SCallEntry;
struct SEglState;
class Es1ContextState;
class ContextState;

enum class ETracker : u8 { kNone, kEgl, kEs1, kEs2 };

// What a call recorded with an error does.
enum class ERecordedError : u8 {
  kPlayed,   // counts as played, not replayed
  kSkipped,  // with skip-call-on-error on: its line, counts as played; off: replayed
  kFailed,   // its line, fails
};

// When a call becomes the player's current call, the one the after-call
// checks' messages name.
enum class ECallName : u8 { kWithChecks, kAlways, kNever };

// How a family's calls are played. PlayFamilyCall (playback/family_play.h)
// runs the same steps for every family: the recorded error, the context,
// the family's holders, the default framebuffer, the call's row, the current
// call name, its play kind, a missing entry point, the after-call check;
// what differs is here. Lines are printed in the message format.
struct SFamilyPlay {
  const qv::SCallTable& (*rows)() = nullptr;  // the play column of each id
  ERecordedError recordedError = ERecordedError::kPlayed;
  const char* recordedErrorLine = nullptr;  // "%s": the API name
  // Set: the call needs a ready EGL context, and this is printed without one.
  const char* noContextLine = nullptr;
  // Loads the family's holders before the call is looked at; false fails it.
  bool (*prepare)(const CApiCall& call) = nullptr;
  // Set: the live framebuffer binding, taken as the default framebuffer at
  // the first call played; defaultFramebufferLine ("%d") is printed then.
  i32 (*liveFramebuffer)() = nullptr;
  const char* defaultFramebufferLine = nullptr;
  // Printed when the id has no row or its row answers FAILED.
  const char* failedLine = nullptr;
  ECallName callName = ECallName::kWithChecks;
  // The RECORDED and CUSTOM ids: the family's one play switch.
  EPlay (*play)(CReplayContext& player, CApiCall& call, CGenCallInfo& info) = nullptr;
  // "%s ... %s": the entry point and the API name. Null: a missing entry
  // point is not this family's to report, and passes on.
  const char* missingEntryPointLine = nullptr;
  // The after-call check: with checks on, or always with checkAlways.
  bool (*check)(CReplayContext& player, const CApiCall& call) = nullptr;
  bool checkAlways = false;
};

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
  const SFamilyPlay* play;  // null: not played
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

// How each family plays its calls (<folder>/<family>_dispatch.cpp).
extern const SFamilyPlay kEglFamilyPlay;
extern const SFamilyPlay kEs2FamilyPlay;
extern const SFamilyPlay kEs1FamilyPlay;
extern const SFamilyPlay kExtFamilyPlay;
extern const SFamilyPlay kEs3FamilyPlay;

// The families' recorded-to-live name tables (es2/object_name_maps,
// es1/es1_object_name_maps), emptied.
void ClearObjectNameMaps();
void ClearEs1ObjectNameMaps();

// Runs a call's tracked-state update, as the loader and the analysis player
// do: by the tracked calls of the registry (STrackedCalls), so an extension
// call reaches the tracker of the API it was recorded on. The tracker
// reached, or kNone.
ETracker UpdateCallTracker(CApiCall* call, const STrackers& trackers);

