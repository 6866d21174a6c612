// The EGL family's play policy and its one play switch: the RECORDED calls
// made from their rows, the CUSTOM ones by their functions (egl_play_*.cpp).
#include "egl/egl_dispatch.h"

#include "calls/call_info.h"
#include "calls/row_play.h"
#include "egl/egl_calls.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"
#include "egl/egl_play.h"
#include "trace/call_families.h"

using qv::eglplay::SEglPlay;

u8 EglContextReady = 0;

namespace {

SEglPlay MakePlay(CReplayContext& player, CApiCall& call, CGenCallInfo& info) {
  return {player, call, info, *GetEglHost()};
}

#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_FAMILY Egl
#define QV_CT_HOST_ENTRY(fn) play.host.core.fn
#include "calls/call_table_play.inc"

// The holder is loaded before any call is looked at, replayed or not.
bool LoadHolder(const CApiCall&) {
  GetEglHost();
  return true;
}

bool Check(CReplayContext& player, const CApiCall&) { return CheckEglError(player); }

}  // namespace

// A call that failed when recorded counts as played and is not replayed.
const SFamilyPlay kEglFamilyPlay{
    .rows = EglCallRows,
    .prepare = LoadHolder,
    .failedLine = qv::egl_text::kUnknownCall,
    .play = PlayRow,
    .check = Check,
};
