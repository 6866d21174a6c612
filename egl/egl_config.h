#pragma once
// Config matching: a recorded EGLConfig means nothing here, but the list the
// application chose it with does. GetLiveConfig asks the live library with
// that list, then with a rebuilt list relaxed pair by pair from its end, then
// with a bare window config, then for any config; each result is cached per
// live display (EglObjectMaps).
#include <EGL/egl.h>

#include <vector>

#include "base/types.h"

struct SEglAttribList;

// The live copy of a recorded attribute list: at most the recorded count of
// words, ended at the first EGL_NONE in a name slot, a dangling name word
// dropped, EGL_NONE appended. Empty when the list holds no element (the
// live call then gets null).
std::vector<EGLint> BoundedAttribList(const SEglAttribList& list);
// Its data for a live call: null for an empty copy.
inline const EGLint* AttribsOrNull(const std::vector<EGLint>& list) {
  return list.empty() ? nullptr : list.data();
}

// The live config for the recorded one. recordedAttribs is null or an
// EGL_NONE-terminated list (a BoundedAttribList). A null or empty list gives
// 0 and caches nothing, so a later call with the full list still matches.
// Throws the C string "Impossible to create a proper EGL Context" when the
// live library offers no config at all.
EGLConfig GetLiveConfig(EGLDisplay liveDisplay, u64 recordedConfig, const EGLint* recordedAttribs);

// Logs every attribute of the config.
void PrintEglConfig(EGLConfig config, EGLDisplay liveDisplay);

// The config's EGL_CONFIG_ID (0 when the query fails): how a live config is
// named in the log, since a 64-bit handle has no "%d" form.
EGLint EglConfigId(EGLConfig config, EGLDisplay liveDisplay);
