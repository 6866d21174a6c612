// Replay of the ES 1.1 buffer and texture uploads: uploads shorter than what
// the library reads are padded, a level larger than the live limit or a
// texture unit past the live ones is refused, and glReadPixels writes into a
// scratch buffer of its own. And glViewport.
#include <optional>
#include <vector>

#include "base/log.h"
#include "calls/replay_context.h"
#include "es1/es1_messages.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_play.h"
#include "es1/es1_texture_units.h"
#include "es2/buffer_copies.h"

using namespace qv::es1play;
using qv::es2play::BoundBuffer;
namespace text = qv::es1_play_text;
using M = Es1ObjectNameMaps;

namespace {

#define GL(fn) Need(play.host.core.fn, #fn)

using qv::client::SUpload;

// The pixel-store state of pname (the unpack or pack alignment): ES 1.1 has
// the alignment alone.
qv::client::SPixelUnpack LivePixelStore(SEs1Play& play, GLenum pname) {
  return qv::client::AlignmentOnly(qv::client::LiveAlignment(GL(glGetIntegerv), pname));
}

// The call made with `needed` bytes of its block Block, the rest of its
// arguments as recorded; false when the padded copy is refused and the call
// is not made. The entry is asked for (under the call's own name, which is
// the entry's) once the bytes are there.
template <auto Block, class R, class... P>
bool UploadCall(SEs1Play& play, i64 needed, R (*entry)(P...), SUpload& upload) {
  const auto& block = play.Get<Block>();
  if (!upload.Take(play.ApiName(), block.data.get(), block.size, needed)) return false;
  qv::es2play::InvokeWithLive<decltype(ArgsOf(Block)), Block>(Need(entry, play.ApiName()), upload.bytes, play.info);
  return true;
}

// UploadCall for the calls that keep nothing of the bytes.
template <auto Block, class R, class... P>
EPlay UploadOnly(SEs1Play& play, i64 needed, R (*entry)(P...)) {
  SUpload upload;
  return UploadCall<Block>(play, needed, entry, upload) ? EPlay::kCheck : EPlay::kFailed;
}

// glBufferData, glBufferSubData: `size` bytes of the block, then
// keep(live buffer bound, bytes, size) brings the player's copy of the
// buffer up to date by the rule of es2/buffer_copies.h. The error is asked
// only when a copy is at stake (the buffer has one, or makesCopy), in place
// of the after-call check, whose answer it keeps.
template <class Args, class R, class... P, class Keep>
EPlay BufferUpload(SEs1Play& play, R (*entry)(P...), bool makesCopy, Keep keep) {
  SUpload upload;
  const i64 size = play.Value<Args::size>();
  if (!UploadCall<Args::data>(play, size, entry, upload)) return EPlay::kFailed;
  const u32 buffer = BoundBuffer(play.host.core, play.Value<Args::target>());
  if (buffer == 0) return EPlay::kCheck;
  const std::optional<bool> clean = qv::es2play::FollowBufferWrite(
      M::FindBufferBytes(buffer) != nullptr, makesCopy, [&] { return CheckEs1Error(play.player); },
      [&] { keep(buffer, upload.bytes, size); }, [&] { M::ForgetBufferBytes(buffer); });
  if (!clean) return EPlay::kCheck;
  return *clean || !play.player.m_checkErrors ? EPlay::kPlayed : EPlay::kFailed;
}

// The level sizes of a glTexImage2D-like call, checked before the call: a
// driver may abort on a level past its limit, even without pixels.
template <class Args>
bool LevelSizeAllowed(SEs1Play& play) {
  return qv::client::TextureSizeAllowed(GL(glGetIntegerv), play.ApiName(), play.Value<Args::target>(),
                                        play.Value<Args::width>(), play.Value<Args::height>());
}

// glCompressedTex(Sub)Image2D: imageSize bytes of the block.
template <class Args, class R, class... P>
EPlay CompressedImage(SEs1Play& play, R (*entry)(P...)) {
  return UploadOnly<Args::data>(play, play.Value<Args::imageSize>(), entry);
}

// glTex(Sub)Image2D: the pixels of a width x height image of format / type
// at the live unpack alignment.
template <class Args, class R, class... P>
EPlay TexImage(SEs1Play& play, R (*entry)(P...)) {
  const u64 needed = qv::client::ImageBytes(play.Value<Args::width>(), play.Value<Args::height>(), 1,
                                            play.Value<Args::format>(), play.Value<Args::type>(),
                                            LivePixelStore(play, GL_UNPACK_ALIGNMENT));
  return UploadOnly<Args::pixels>(play, qv::client::NeededBytes(needed), entry);
}

}  // namespace

namespace qv::es1play {

EPlay Play(SEs1Play& play, Es1Args::glActiveTexture) {
  const GLenum texture = play.Value<Es1Args::glActiveTexture::texture>();
  const GLint units = qv::es1::LiveTextureUnits(GL(glGetIntegerv));
  if (qv::es1::PastLiveUnits(texture, units)) {
    qv::LogMessage(text::kTextureUnitPastLimit, texture - GL_TEXTURE0, units);
    return EPlay::kFailed;
  }
  GL(glActiveTexture)(texture);
  return EPlay::kCheck;
}

EPlay Play(SEs1Play& play, Es1Args::glBufferData) {
  return BufferUpload<Es1Args::glBufferData>(play, play.host.core.glBufferData, true, M::NoteBufferData);
}

EPlay Play(SEs1Play& play, Es1Args::glBufferSubData) {
  const i64 offset = play.Value<Es1Args::glBufferSubData::offset>();
  return BufferUpload<Es1Args::glBufferSubData>(
      play, play.host.core.glBufferSubData, false,
      [offset](u32 buffer, const void* bytes, i64 size) { M::PatchBufferBytes(buffer, offset, bytes, size); });
}

EPlay Play(SEs1Play& play, Es1Args::glCompressedTexImage2D) {
  if (!LevelSizeAllowed<Es1Args::glCompressedTexImage2D>(play)) return EPlay::kFailed;
  return CompressedImage<Es1Args::glCompressedTexImage2D>(play, play.host.core.glCompressedTexImage2D);
}

EPlay Play(SEs1Play& play, Es1Args::glCompressedTexSubImage2D) {
  return CompressedImage<Es1Args::glCompressedTexSubImage2D>(play, play.host.core.glCompressedTexSubImage2D);
}

EPlay Play(SEs1Play& play, Es1Args::glTexImage2D) {
  if (!LevelSizeAllowed<Es1Args::glTexImage2D>(play)) return EPlay::kFailed;
  return TexImage<Es1Args::glTexImage2D>(play, play.host.core.glTexImage2D);
}

EPlay Play(SEs1Play& play, Es1Args::glCopyTexImage2D) {
  if (!LevelSizeAllowed<Es1Args::glCopyTexImage2D>(play)) return EPlay::kFailed;
  return qv::PlayRecorded<Es1Args::glCopyTexImage2D>(play, play.host.core.glCopyTexImage2D);
}

EPlay Play(SEs1Play& play, Es1Args::glTexSubImage2D) {
  // An error left pending before this call is dropped, not reported as its.
  play.player.m_lastGlError = GL(glGetError)();
  return TexImage<Es1Args::glTexSubImage2D>(play, play.host.core.glTexSubImage2D);
}

// glReadPixels writes into a scratch buffer sized from its own arguments,
// never into the recorded block.
EPlay Play(SEs1Play& play, Es1Args::glReadPixels) {
  using A = Es1Args::glReadPixels;
  const GLsizei w = play.Value<A::width>(), h = play.Value<A::height>();
  const GLenum format = play.Value<A::format>(), type = play.Value<A::type>();
  const u64 bytes = (w < 0 || h < 0)
                        ? ~u64{0}
                        : qv::client::ImageBytes(w, h, 1, format, type, LivePixelStore(play, GL_PACK_ALIGNMENT));
  if (bytes > kMaxScratchBytes) {
    qv::LogMessage(text::kReadPixelsRefused, w, h, format, type);
    return EPlay::kFailed;
  }
  std::vector<u8> scratch(bytes < 4 ? 4 : bytes);
  GL(glReadPixels)(play.Value<A::x>(), play.Value<A::y>(), w, h, format, type, scratch.data());
  return EPlay::kCheck;
}

EPlay Play(SEs1Play& play, Es1Args::glViewport) {
  using A = Es1Args::glViewport;
  M::m_viewportChanged = 1;
  GL(glViewport)(play.Value<A::x>(), play.Value<A::y>(), play.Value<A::width>(), play.Value<A::height>());
  return EPlay::kCheck;
}

}  // namespace qv::es1play

#undef GL
