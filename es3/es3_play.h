#pragma once
// The ES 3.0 replay: PlayEs3Call (declared in playback/family_dispatch.h).
//
// An ES 3.0 call runs on the context and name tables of the trace's ES 2.0
// calls, so it is played as an SEs2Play on the ES 2.0 holder, with its own
// arguments by name (Es3Args), the ES 3.0 entry points beside it, and the
// hand-written ES 2.0 cases' helpers (es2/es2_play.h).
#include "es2/es2_play.h"
#include "es3/es3_calls.h"
#include "es3/es3_host.h"

class CApiCall;
class CGenCallInfo;
class CPlayback;

// The replay of one call from its description: what PlayEs3Call does once it
// has the entry's call and description.
u32 PlayEs3CallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info);

namespace qv::es3play {

struct SEs3Play : qv::es2play::SEs2Play {
  SEs3CoreTable& gl;
};

// The CUSTOM rows of es3_calls.def, by group; each returns the call's result
// before the common ending (kGoOn to go on to it), or kNotInGroup for an id
// it does not case.
u32 PlayEs3Special(SEs3Play& play, Es3Id id);
u32 PlayEs3Draw(SEs3Play& play, Es3Id id);

// Bytes glTex(Sub)Image3D reads for a width x height x depth image of
// format/type under the live unpack state (alignment, row length, image
// height and the skips); 0 for an empty or negative size.
u64 Es3ImageBytes(qv::es2play::SEs2Play& play, i32 width, i32 height, i32 depth, u32 format, u32 type);

}  // namespace qv::es3play
