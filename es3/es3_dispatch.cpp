// The ES 3.0 family's play policy and its one play switch: the RECORDED
// calls made from their rows, the CUSTOM ones by their functions
// (es3_play_*.cpp). The calls run on the ES 2.0 holder and context.
#include "calls/api_call.h"
#include "es3/es3_messages.h"
#include "es3/es3_play.h"
#include "trace/call_families.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;
namespace text = qv::es3_play_text;

namespace {

// Only the RECORDED and CUSTOM calls build the ES 3.0 holder.
SEs3Play MakePlay(CReplayContext& player, CApiCall& call, CGenCallInfo& info) {
  return {{{player, call, info}, *GetEs2Host()}, GetEs3Host()->core};
}

#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_FAMILY Es3
#define QV_CT_HOST_ENTRY(fn) play.gl.fn
#include "calls/call_table_play.inc"

}  // namespace

// A call that failed when it was recorded is not replayed: its effect on the
// live context would differ.
const SFamilyPlay kEs3FamilyPlay{
    .rows = Es3CallRows,
    .recordedError = ERecordedError::kFailed,
    .recordedErrorLine = text::kRecordedError,
    .noContextLine = text::kInvalidContext,
    .prepare = LoadEs2Holder,
    .liveFramebuffer = LiveFramebufferBinding,
    .play = PlayRow,
    .missingEntryPointLine = text::kMissingEntryPoint,
    .check = CheckEs2Call,
};
