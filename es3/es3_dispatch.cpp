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
EPlay PlayRow(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  SEs3Play play{{player, call, info, *GetEs2Host()}, GetEs3Host()->core};
#define QV_ES3_RECORDED(fn)                           \
  qv::InvokeRecorded<A::fn>(play.gl.fn, play.info);   \
  return EPlay::kCheck;
  switch (static_cast<Es3Id>(call.GetCallId())) {
#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_CASE(Es3Id, Es3Args, play, QV_ES3_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return EPlay::kFailed;
  }
#undef QV_ES3_RECORDED
}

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
