// Replay of the ES 3.0 texture storage and volume uploads and of the buffer
// calls that change bytes the player keeps a copy of: a block shorter than
// what the library reads is padded, and a level larger than the live limits
// is refused.
#include <GLES3/gl3.h>

#include <vector>

#include "es2/buffer_copies.h"
#include "es2/object_name_maps.h"
#include "es3/es3_play.h"

using namespace qv::es2play;
using namespace qv::es3play;
using namespace qv::client;
using A = Es3Args;
using M = ObjectNameMaps;

namespace {

// glTex(Sub)Image3D: a width x height x depth image read by the whole live
// unpack state.
template <class Args>
u64 ImageBytesOf(SEs3Play& play) {
  return ImageBytes(play.Value<Args::width>(), play.Value<Args::height>(), play.Value<Args::depth>(),
                    play.Value<Args::format>(), play.Value<Args::type>(), LiveUnpack(play.host));
}

// glCompressedTex(Sub)Image3D: imageSize bytes.
template <class Args>
u64 ImageSizeOf(SEs3Play& play) {
  return NonNegative(play.Value<Args::imageSize>());
}

// False, printed, for a volume level larger than the library's limits:
// drivers may abort on such a size, even without pixels.
template <class Args>
bool VolumeAllowed(SEs3Play& play) {
  return VolumeSizeAllowed(LiveGetIntegerv(play.host), play.ApiName(), play.Value<Args::target>(),
                           play.Value<Args::width>(), play.Value<Args::height>(), play.Value<Args::depth>());
}

// The call made with `needed` bytes of its block Block (or a padded copy);
// not made when the copy is refused.
template <auto Block, class R, class... P>
EPlay UploadCall(SEs3Play& play, u64 needed, R (*fn)(P...)) {
  SUpload upload;
  if (!Upload<Block>(play, needed, upload)) return EPlay::kFailed;
  InvokeWithLive<decltype(ArgsOf(Block)), Block>(fn, upload.bytes, play.info);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es3play {

EPlay Play(SEs3Play& play, A::glTexStorage2D) {
  using Args = A::glTexStorage2D;
  if (!TextureSizeAllowed(LiveGetIntegerv(play.host), play.ApiName(), play.Value<Args::target>(),
                          play.Value<Args::width>(), play.Value<Args::height>()))
    return EPlay::kFailed;
  qv::InvokeRecorded<Args>(play.gl.glTexStorage2D, play);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glTexStorage3D) {
  if (!VolumeAllowed<A::glTexStorage3D>(play)) return EPlay::kFailed;
  qv::InvokeRecorded<A::glTexStorage3D>(play.gl.glTexStorage3D, play);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glTexImage3D) {
  if (!VolumeAllowed<A::glTexImage3D>(play)) return EPlay::kFailed;
  return UploadCall<A::glTexImage3D::pixels>(play, ImageBytesOf<A::glTexImage3D>(play), play.gl.glTexImage3D);
}

EPlay Play(SEs3Play& play, A::glTexSubImage3D) {
  return UploadCall<A::glTexSubImage3D::pixels>(play, ImageBytesOf<A::glTexSubImage3D>(play),
                                                play.gl.glTexSubImage3D);
}

EPlay Play(SEs3Play& play, A::glCompressedTexImage3D) {
  if (!VolumeAllowed<A::glCompressedTexImage3D>(play)) return EPlay::kFailed;
  return UploadCall<A::glCompressedTexImage3D::data>(play, ImageSizeOf<A::glCompressedTexImage3D>(play),
                                                     play.gl.glCompressedTexImage3D);
}

EPlay Play(SEs3Play& play, A::glCompressedTexSubImage3D) {
  return UploadCall<A::glCompressedTexSubImage3D::data>(play, ImageSizeOf<A::glCompressedTexSubImage3D>(play),
                                                        play.gl.glCompressedTexSubImage3D);
}

EPlay Play(SEs3Play& play, A::glEndTransformFeedback) {
  // Transform feedback is not run live: the buffer gets the recorded result.
  SEs2CoreTable& es2 = play.host.core;
  SDataPtr& result = play.Get<A::glEndTransformFeedback::tfbuffer>();
  GLint usage = 0;
  Need(es2.glGetBufferParameteriv, "glGetBufferParameteriv")(GL_TRANSFORM_FEEDBACK_BUFFER, GL_BUFFER_USAGE, &usage);
  Need(es2.glBufferData, "glBufferData")(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr{result.size}, result.data.get(),
                                         static_cast<GLenum>(usage));
  // The buffer holds what the recording's library wrote there: a draw that
  // reads indices from it maps it or is refused, never trusts the copy.
  M::ForgetElementBytes(BoundBuffer(es2, GL_TRANSFORM_FEEDBACK_BUFFER));
  return EPlay::kCheck;
}

// The player's copy of an element buffer follows what these do to it.
EPlay Play(SEs3Play& play, A::glMapBufferRange) {
  using Args = A::glMapBufferRange;
  qv::InvokeRecorded<Args>(play.gl.glMapBufferRange, play);
  // Nothing is written through the mapping on replay; only an
  // invalidating one leaves the contents undefined.
  if (play.Value<Args::access>() & (GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
    M::ForgetElementBytes(BoundBuffer(play.host.core, play.Value<Args::target>()));
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glUnmapBuffer) {
  if (!play.gl.glUnmapBuffer) return qv::NoEntry(play);
  const GLenum target = play.Value<A::glUnmapBuffer::target>();
  FollowUnmap(play.gl.glUnmapBuffer(target) != GL_FALSE,
              [&] { M::ForgetElementBytes(BoundBuffer(play.host.core, target)); });
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glCopyBufferSubData) {
  using Args = A::glCopyBufferSubData;
  qv::InvokeRecorded<Args>(play.gl.glCopyBufferSubData, play);
  const i64 readOffset = play.Value<Args::readOffset>(), writeOffset = play.Value<Args::writeOffset>();
  const i64 size = play.Value<Args::size>();
  const u32 written = BoundBuffer(play.host.core, play.Value<Args::writeTarget>());
  return FollowBufferWrite(play, written, false, [&] {
    if (readOffset >= 0 && writeOffset >= 0 && size >= 0)
      M::CopyElementBytes(BoundBuffer(play.host.core, play.Value<Args::readTarget>()), written, u64(readOffset),
                          u64(writeOffset), u64(size));
  });
}

}  // namespace qv::es3play
