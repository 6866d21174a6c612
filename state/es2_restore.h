#pragma once
// Puts a saved ES 2.0/3.0 state (a frame's snapshot) onto the live library
// before analysis playback draws that frame. `current` describes what the
// live library holds now (the analysis player's tracker); objects that both
// states hold with the same contents are reused, the others made, changed or
// deleted, and the whole raster state is set at the end.
//
// The saved state's m_clientVersion chooses the ES 3.0 paths (vertex
// arrays, all 15 texture parameters, 3D and 2D-array bindings, multisample
// storage): the caller sets it from the recorded context (the EGL snapshot's
// EGL_CONTEXT_CLIENT_VERSION of the current context), since no ES call
// tells it.
//
// Both states may change (a deleted framebuffer's binding, shader and program
// records that a pending deletion ends); the caller copies the saved state
// into its tracker afterwards. Live errors are printed, never thrown; a host
// library that cannot be loaded throws CHostLibException.
#include "base/types.h"

class ContextState;
class CTraceData;
struct SShaderRecord;

// trace gives the header's replacement shader sources (may be null).
void RestoreEs2ContextState(ContextState* saved, u32 frame, ContextState* current,
                            CTraceData* trace = nullptr);

// The steps, for tests and for the program restore.
// Prints the live errors and clears them; true when none was pending.
bool ReportRestoreErrors();
void RestoreShaders(ContextState& saved, ContextState& current, CTraceData* trace);
void RestorePrograms(ContextState& saved, ContextState& current, CTraceData* trace);
// The constant attribute values, once the saved current program is current.
void RestoreAttribConstants(const ContextState& saved);
void RestoreTextures(ContextState& saved, ContextState& current);
void RestoreBuffers(ContextState& saved, ContextState& current);
void RestoreFramebuffers(ContextState& saved, ContextState& current);
void RestoreVertexArrays(ContextState& saved);
void RestoreRasterState(const ContextState& saved);
