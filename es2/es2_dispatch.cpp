// The ES 2.0 family's play policy and its one play switch (the RECORDED
// calls made from their rows, the CUSTOM ones by their functions) and the
// after-call error check.
#include <GLES3/gl32.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/replay_context.h"
#include "es2/buffer_copies.h"
#include "es2/es2_calls.h"
#include "es2/es2_messages.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "trace/call_families.h"

using namespace qv::es2play;
namespace text = qv::es2_play_text;
using A = Es2Args;

namespace {

SEs2Play MakePlay(CReplayContext& player, CApiCall& call, CGenCallInfo& info) {
  return {{player, call, info}, *GetEs2Host()};
}

#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_FAMILY Es2
#define QV_CT_HOST_ENTRY(fn) Need(play.host.core.fn, #fn)
#include "calls/call_table_play.inc"

}  // namespace

const char* SEs2Play::ApiName() const { return call.GetApiName(); }

u32 CheckEs2Error(CReplayContext& player) {
  SEs2Host* host = GetEs2Host();
  if (!host || !host->core.glGetError) return 1;  // reported when the holder was built
  const GLenum error = host->core.glGetError();
  player.m_lastGlError = error;
  if (error == GL_NO_ERROR) return 1;
  qv::LogMessage(text::kGlError, static_cast<unsigned long>(error), player.m_currentCallName.CStr());
  return 0;
}

namespace qv::es2play {

bool LoadEs2Holder(const CApiCall&) { return GetEs2Host() != nullptr; }

i32 LiveFramebufferBinding() {
  GLint framebuffer = 0;
  Need(GetEs2Host()->core.glGetIntegerv, "glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &framebuffer);
  return framebuffer;
}

bool CheckEs2Call(CReplayContext& player, const CApiCall&) { return CheckEs2Error(player) != 0; }

EPlay FollowBufferWrite(SEs2Play& play, u32 buffer, bool makesCopy, const std::function<void()>& update) {
  if (buffer == 0) return EPlay::kCheck;
  CReplayContext& player = play.player;
  const std::optional<bool> clean = FollowBufferWrite(
      ObjectNameMaps::GetElementBytes(buffer) != nullptr, makesCopy,
      [&] {
        if (player.m_checkErrors) return CheckEs2Error(player) != 0;
        player.m_lastGlError = Need(play.host.core.glGetError, "glGetError")();
        return player.m_lastGlError == GL_NO_ERROR;
      },
      update, [&] { ObjectNameMaps::ForgetElementBytes(buffer); });
  if (!clean) return EPlay::kCheck;
  return *clean || !player.m_checkErrors ? EPlay::kPlayed : EPlay::kFailed;
}

}  // namespace qv::es2play

// A call recorded with an error is skipped while skip-call-on-error is on.
const SFamilyPlay kEs2FamilyPlay{
    .rows = Es2CallRows,
    .recordedError = ERecordedError::kSkipped,
    .recordedErrorLine = text::kSkippedRecordedError,
    .noContextLine = text::kInvalidContext,
    .prepare = LoadEs2Holder,
    .liveFramebuffer = LiveFramebufferBinding,
    .defaultFramebufferLine = text::kDefaultFbo,
    .play = PlayRow,
    .missingEntryPointLine = text::kMissingEntryPoint,
    .check = CheckEs2Call,
};
