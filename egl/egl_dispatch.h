#pragma once
// The EGL play dispatcher: replays one recorded EGL call (1001-1034) on the
// live library, mapping recorded displays, configs, surfaces and contexts to
// live ones through EglObjectMaps and the config matching.
#include "base/types.h"

class CApiCall;
class CGenCallInfo;
class CPlayback;

// 1 once a live display has been initialised (eglInitialize, eglCreateContext,
// eglCreateWindowSurface, or the EGL state restore); 0 after eglTerminate.
// The ES 2.0 and ES 3.0 dispatchers refuse every call while it is 0.
extern u8 EglContextReady;

// Replays the call from its description (the player's PlayEglCall gets the
// description of its entry and comes here). True when the call was replayed
// without a live error, or counts as played without being replayed; false
// when the live library reported an error (with error checks on) or the id
// is not an EGL call. Exceptions of the host holder, the config matching and
// the argument access pass through.
bool PlayEglCallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info);
