// Replay of the buffer and texture uploads and the texture parameter
// vectors: a block shorter than what the library reads is padded, a level
// larger than the live limits is refused, and a call without recorded values
// is not made.
#include <GLES3/gl3.h>

#include <array>
#include <vector>

#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"

using namespace qv::es2play;
using namespace qv::client;
using A = Es2Args;

namespace {

// glTexImage2D / glTexSubImage2D: the pixels feed a width x height image
// read by the whole unpack state; a short block is padded so the library
// never reads past it.
template <class Args>
bool TexImagePixels(SEs2Play& play, SUpload& upload) {
  const SImage2D& image = play.Get<Args::pixels>();
  const u64 needed =
      image.data ? ImageBytes(play.Value<Args::width>(), play.Value<Args::height>(), 1, play.Value<Args::format>(),
                              play.Value<Args::type>(), LiveUnpack(play.host))
                 : 0;
  return upload.Take(play.ApiName(), image.data.get(), image.size, NeededBytes(needed));
}

// The level sizes of a glTexImage2D-like call, checked before the call.
template <class Args>
bool LevelSizeAllowed(SEs2Play& play) {
  return TextureSizeAllowed(LiveGetIntegerv(play.host), play.ApiName(), play.Value<Args::target>(),
                            play.Value<Args::width>(), play.Value<Args::height>());
}

// glTexParameterfv / glTexParameteriv: as many values as the name reads,
// from a zero-padded local; without recorded values the call is not made.
template <class Args, class T, class Fn>
EPlay TexParameterVector(SEs2Play& play, const T* values, u64 held, Fn fn) {
  if (!values) return EPlay::kCheck;
  const GLenum pname = play.Value<Args::pname>();
  std::array<T, kMostNamedValues> local;
  const u32 wanted = NamedValues(ENamedVector::kTexParameter, pname);
  if (!NamedVector(play.ApiName(), pname, values, held, wanted, local)) return EPlay::kFailed;
  fn(play.Value<Args::target>(), pname, local.data());
  return EPlay::kCheck;
}

// glCompressedTex(Sub)Image2D: imageSize bytes of the block.
template <class Args, auto Block>
bool CompressedBytes(SEs2Play& play, SUpload& upload) {
  const SImage2D& image = play.Get<Block>();
  return upload.Take(play.ApiName(), image.data.get(), image.size, play.Value<Args::imageSize>());
}

// glBufferData / glBufferSubData: `size` bytes of the block. GLintptr and
// GLsizeiptr are signed: widened with their sign.
template <class Args>
bool BufferBytes(SEs2Play& play, SUpload& upload) {
  const SDataPtr& data = play.Get<Args::data>();
  return upload.Take(play.ApiName(), data.data.get(), data.size, play.Value<Args::size>());
}

}  // namespace

namespace qv::es2play {

#define GL(fn) Need(play.host.core.fn, #fn)

EPlay Play(SEs2Play& play, A::glBufferData) {
  using Args = A::glBufferData;
  SUpload upload;
  if (!BufferBytes<Args>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<Args, Args::data>(GL(glBufferData), upload.bytes, play.info);
  // Indices drawn from the buffer are read from the player's copy.
  const GLenum target = play.Value<Args::target>();
  const u32 buffer = BoundBuffer(play.host.core, target);
  return FollowBufferWrite(play, buffer, target == GL_ELEMENT_ARRAY_BUFFER, [&] {
    ObjectNameMaps::NoteBufferData(buffer, target, upload.bytes, play.Value<Args::size>());
  });
}

EPlay Play(SEs2Play& play, A::glBufferSubData) {
  using Args = A::glBufferSubData;
  SUpload upload;
  if (!BufferBytes<Args>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<Args, Args::data>(GL(glBufferSubData), upload.bytes, play.info);
  const i64 offset = play.Value<Args::offset>(), size = play.Value<Args::size>();
  const u32 buffer = BoundBuffer(play.host.core, play.Value<Args::target>());
  return FollowBufferWrite(play, buffer, false, [&] {
    if (upload.bytes && offset >= 0 && size >= 0)
      ObjectNameMaps::UpdateElementBytes(buffer, static_cast<u64>(offset), static_cast<const u8*>(upload.bytes),
                                         static_cast<u64>(size));
  });
}

EPlay Play(SEs2Play& play, A::glTexImage2D) {
  SUpload upload;
  if (!LevelSizeAllowed<A::glTexImage2D>(play)) return EPlay::kFailed;
  if (!TexImagePixels<A::glTexImage2D>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<A::glTexImage2D, A::glTexImage2D::pixels>(GL(glTexImage2D), upload.bytes, play.info);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glTexSubImage2D) {
  SUpload upload;
  if (!TexImagePixels<A::glTexSubImage2D>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<A::glTexSubImage2D, A::glTexSubImage2D::pixels>(GL(glTexSubImage2D), upload.bytes, play.info);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glCompressedTexImage2D) {
  using Args = A::glCompressedTexImage2D;
  SUpload upload;
  if (!LevelSizeAllowed<Args>(play)) return EPlay::kFailed;
  if (!CompressedBytes<Args, Args::pixels>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<Args, Args::pixels>(GL(glCompressedTexImage2D), upload.bytes, play.info);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glCompressedTexSubImage2D) {
  using Args = A::glCompressedTexSubImage2D;
  SUpload upload;
  if (!CompressedBytes<Args, Args::data>(play, upload)) return EPlay::kFailed;
  InvokeWithLive<Args, Args::data>(GL(glCompressedTexSubImage2D), upload.bytes, play.info);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glCopyTexImage2D) {
  if (!LevelSizeAllowed<A::glCopyTexImage2D>(play)) return EPlay::kFailed;
  qv::InvokeRecorded<A::glCopyTexImage2D>(GL(glCopyTexImage2D), play);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glTexParameterfv) {
  auto& params = play.Get<A::glTexParameterfv::params>();
  return TexParameterVector<A::glTexParameterfv>(play, params.GetValues(), params.ElementCount(),
                                                 GL(glTexParameterfv));
}

EPlay Play(SEs2Play& play, A::glTexParameteriv) {
  auto& params = play.Get<A::glTexParameteriv::params>();
  const GLint* values = reinterpret_cast<const GLint*>(params.GetValues());
  return TexParameterVector<A::glTexParameteriv>(play, values, params.ElementCount(), GL(glTexParameteriv));
}

#undef GL

}  // namespace qv::es2play
