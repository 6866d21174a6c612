// The ES 1.1 family's play policy and its one play switch: the RECORDED
// calls made from their rows, every argument as recorded through the typed
// entry, the CUSTOM ones by their functions (es1_play_*.cpp).
#include "calls/api_call.h"
#include "es1/es1_messages.h"
#include "es1/es1_play.h"
#include "trace/call_families.h"

using namespace qv::es1play;
namespace text = qv::es1_play_text;

namespace {

EPlay PlayRow(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  SEs1Play play{player, call, info, *GetEs1Host(), static_cast<Es1Id>(call.GetCallId())};
  SEs1CoreTable& core = play.host.core;
#define QV_ES1_RECORDED(fn)                                       \
  qv::InvokeRecorded<Es1Args::fn>(Need(core.fn, #fn), play.info); \
  return EPlay::kCheck;
  switch (play.id) {
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_CASE(Es1Id, Es1Args, play, QV_ES1_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return EPlay::kFailed;
  }
#undef QV_ES1_RECORDED
}

bool LoadHolder(const CApiCall&) { return GetEs1Host() != nullptr; }

bool Check(CPlayback& player, const CApiCall&) { return CheckEs1Error(player); }

}  // namespace

const char* SEs1Play::ApiName() const { return call.GetApiName(); }

// A call that failed when recorded changed nothing then: nothing to replay.
// The family's after-call check names no call.
const SFamilyPlay kEs1FamilyPlay{
    .rows = Es1CallRows,
    .prepare = LoadHolder,
    .callName = ECallName::kNever,
    .play = PlayRow,
    .missingEntryPointLine = text::kMissingEntryPoint,
    .check = Check,
};
