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

SEs1Play MakePlay(CReplayContext& player, CApiCall& call, CGenCallInfo& info) {
  return {{player, call, info}, *GetEs1Host(), static_cast<Es1Id>(call.GetCallId())};
}

#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_FAMILY Es1
#define QV_CT_HOST_ENTRY(fn) Need(play.host.core.fn, #fn)
// A call refused for its recorded values says so even where the library
// lacks the entry.
#define QV_CT_VIA_ENTRY(fn) play.host.core.fn
#include "calls/call_table_play.inc"

bool LoadHolder(const CApiCall&) { return GetEs1Host() != nullptr; }

bool Check(CReplayContext& player, const CApiCall&) { return CheckEs1Error(player); }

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
