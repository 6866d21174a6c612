// PlayEs2Call: entry policy, the dispatch by the play column of
// es2_calls.def (the RECORDED calls generated from their rows), the uploads
// and array parameters, and the after-call error check.
#include <GLES3/gl32.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "calls/api_call.h"
#include "egl/egl_dispatch.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"


using namespace qv::es2play;
namespace text = qv::es2_play_text;
using A = Es2Args;

namespace {

// glTexImage2D / glTexSubImage2D: the pixels feed a width x height image
// read by the whole unpack state; a short block is padded so the library
// never reads past it.
template <class Args>
bool TexImagePixels(SEs2Play& play, std::vector<u8>& padded, const void*& pixels) {
  const SImage2D& image = play.Get<Args::pixels>();
  const u64 needed = image.data ? UnpackedImageBytes(play.Value<Args::width>(), play.Value<Args::height>(), 1,
                                                     play.Value<Args::format>(), play.Value<Args::type>(),
                                                     LiveUnpack(play.host))
                                : 0;
  return UploadBlock(play, image.data.get(), image.size, NeededBytes(needed), padded, pixels);
}

// The level sizes of a glTexImage2D-like call, checked before the call.
template <class Args>
bool LevelSizeAllowed(SEs2Play& play) {
  return TextureSizeAllowed(play.host, play.ApiName(), play.Value<Args::target>(), play.Value<Args::width>(),
                            play.Value<Args::height>());
}

// glTexParameterfv / glTexParameteriv: as many values as the name reads,
// from a zero-padded local; without recorded values the call is not made.
template <class Args, class T, class Fn>
u32 TexParameterVector(SEs2Play& play, const T* values, u64 held, Fn fn) {
  if (!values) return kGoOn;
  const GLenum pname = play.Value<Args::pname>();
  std::array<T, kMostNamedValues> local;
  if (!NamedVector(play.ApiName(), pname, values, held, TexParameterValues(pname), local)) return 0;
  fn(play.Value<Args::target>(), pname, local.data());
  return kGoOn;
}

// glCompressedTex(Sub)Image2D: imageSize bytes of the block.
template <class Args, auto Block>
bool CompressedBytes(SEs2Play& play, std::vector<u8>& padded, const void*& bytes) {
  const SImage2D& image = play.Get<Block>();
  return UploadBlock(play, image.data.get(), image.size, play.Value<Args::imageSize>(), padded, bytes);
}

// glBufferData / glBufferSubData: `size` bytes of the block. GLintptr and
// GLsizeiptr are signed: widened with their sign.
template <class Args>
bool BufferBytes(SEs2Play& play, std::vector<u8>& padded, const void*& bytes) {
  const SDataPtr& data = play.Get<Args::data>();
  return UploadBlock(play, data.data.get(), data.size, play.Value<Args::size>(), padded, bytes);
}

// The calls of RECORDED rows, generated from es2_calls.def: kGoOn, or 0
// for an id that is not one.
u32 PlayRecorded(SEs2Play& play, Es2Id id) {
  SEs2CoreTable& h = play.host.core;
#define QV_ES2_RECORDED(fn)                                      \
  case Es2Id::fn:                                                \
    qv::InvokeRecorded<A::fn>(Need(h.fn, #fn), play.info);       \
    return kGoOn;
  switch (id) {
#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_RECORDED(QV_ES2_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return 0;
  }
#undef QV_ES2_RECORDED
}

u32 Dispatch(SEs2Play& play, Es2Id id) {
  const SCallRow* row = qv::FirstCallRow(Es2CallRows(), static_cast<u32>(id));
  if (!row) return 0;
  switch (row->play) {
    case ECallPlay::kRecorded: return PlayRecorded(play, id);
    case ECallPlay::kSilent: return 1;
    case ECallPlay::kChecked: return kGoOn;
    case ECallPlay::kFailed: return 0;
    case ECallPlay::kCustom: break;
  }
  for (auto group : {PlayEs2Uploads, PlayEs2Objects, PlayEs2Shaders, PlayEs2Draw}) {
    const u32 result = group(play, id);
    if (result != kNotInGroup) return result;
  }
  return 0;
}

}  // namespace

const char* SEs2Play::ApiName() const { return call.GetApiName(); }

u32 CheckEs2Error(CPlayback& player) {
  SEs2Host* host = GetEs2Host();
  if (!host || !host->core.glGetError) return 1;  // reported when the holder was built
  const GLenum error = host->core.glGetError();
  player.m_lastGlError = error;
  if (error == GL_NO_ERROR) return 1;
  qv::LogMessage(text::kGlError, static_cast<unsigned long>(error), player.m_currentCallName.CStr());
  return 0;
}

u32 PlayEs2Call(CPlayback* player, SCallEntry* entry) {
  if (!player || !entry || !entry->m_call) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (!info) return 0;
  return PlayEs2CallInfo(*player, *entry->m_call, *info);
}

u32 PlayEs2CallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  const u32 id = call.GetCallId();
  const SApiTypeBase* recordedError = info.GetError();
  const auto* error = dynamic_cast<const TuintType<12>*>(recordedError);
  if (error && error->value != 0 && player.m_skipCallOnError) {
    qv::LogMessage(text::kSkippedRecordedError, call.GetApiName());
    return 1;
  }
  if (!EglContextReady) {
    qv::LogMessage("%s", text::kInvalidContext);
    return 0;
  }
  SEs2Host* host = GetEs2Host();
  if (!host) return 0;
  try {
    if (!player.m_defaultFramebufferKnown) {
      player.m_defaultFramebufferKnown = 1;
      GLint fbo = 0;
      Need(host->core.glGetIntegerv, "glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &fbo);
      player.m_defaultFramebuffer = static_cast<u32>(fbo);
      qv::LogMessage(text::kDefaultFbo, fbo);
    }
    if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();
    if (id < kEs2FirstCallId || id > kEs2LastCallId) return 0;
    SEs2Play play{player, call, info, *host};
    const u32 result = Dispatch(play, static_cast<Es2Id>(id));
    if (result != kGoOn) return result;
  } catch (const SMissingEntryPoint& missing) {
    qv::LogMessage(text::kMissingEntryPoint, missing.name, call.GetApiName());
    return 0;
  }
  return player.m_checkErrors ? CheckEs2Error(player) : 1;
}

namespace qv::es2play {

const void* UploadBytes(const char* apiName, const u8* data, u64 held, i64 needed, std::vector<u8>& padded,
                        bool* refused) {
  *refused = false;
  if (needed <= 0 || static_cast<u64>(needed) <= held) return data;
  const u64 want = static_cast<u64>(needed);
  if (!UploadAllowed(held, want)) {
    qv::LogWarning(text::kUploadTooLarge, apiName, static_cast<unsigned long long>(held),
                   static_cast<unsigned long long>(want));
    *refused = true;
    return nullptr;
  }
  padded.assign(want, 0);
  if (held) std::memcpy(padded.data(), data, held);
  qv::LogWarning(text::kPaddedUpload, apiName, static_cast<unsigned long long>(held),
                 static_cast<unsigned long long>(want));
  return padded.data();
}

bool UploadBlock(SEs2Play& play, const u8* data, u64 held, i64 needed, std::vector<u8>& padded,
                 const void*& bytes) {
  bytes = nullptr;
  if (!data) return true;
  bool refused = false;
  bytes = UploadBytes(play.ApiName(), data, held, needed, padded, &refused);
  return !refused;
}

// Uploads and array parameters: blocks shorter than what the library reads
// are padded, and a call without recorded values is not made.
u32 PlayEs2Uploads(SEs2Play& play, Es2Id id) {
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  std::vector<u8> padded;
  const void* bytes = nullptr;
  switch (id) {
    case Es2Id::glBufferData: {
      using Args = A::glBufferData;
      if (!BufferBytes<Args>(play, padded, bytes)) return 0;
      InvokeWithLive<Args, Args::data>(GL(glBufferData), bytes, play.info);
      // Indices drawn from the buffer are read from the player's copy.
      const GLenum target = play.Value<Args::target>();
      ObjectNameMaps::NoteBufferData(BoundBuffer(play.host.core, target), target, bytes, play.Value<Args::size>());
      break;
    }
    case Es2Id::glBufferSubData: {
      using Args = A::glBufferSubData;
      if (!BufferBytes<Args>(play, padded, bytes)) return 0;
      InvokeWithLive<Args, Args::data>(GL(glBufferSubData), bytes, play.info);
      const i64 offset = play.Value<Args::offset>(), size = play.Value<Args::size>();
      const u32 buffer = BoundBuffer(play.host.core, play.Value<Args::target>());
      if (buffer && bytes && offset >= 0 && size >= 0)
        ObjectNameMaps::UpdateElementBytes(buffer, static_cast<u64>(offset), static_cast<const u8*>(bytes),
                                           static_cast<u64>(size));
      break;
    }
    case Es2Id::glTexImage2D:
      if (!LevelSizeAllowed<A::glTexImage2D>(play)) return 0;
      if (!TexImagePixels<A::glTexImage2D>(play, padded, bytes)) return 0;
      InvokeWithLive<A::glTexImage2D, A::glTexImage2D::pixels>(GL(glTexImage2D), bytes, play.info);
      break;
    case Es2Id::glTexSubImage2D:
      if (!TexImagePixels<A::glTexSubImage2D>(play, padded, bytes)) return 0;
      InvokeWithLive<A::glTexSubImage2D, A::glTexSubImage2D::pixels>(GL(glTexSubImage2D), bytes, play.info);
      break;
    case Es2Id::glCompressedTexImage2D: {
      using Args = A::glCompressedTexImage2D;
      if (!LevelSizeAllowed<Args>(play)) return 0;
      if (!CompressedBytes<Args, Args::pixels>(play, padded, bytes)) return 0;
      InvokeWithLive<Args, Args::pixels>(GL(glCompressedTexImage2D), bytes, play.info);
      break;
    }
    case Es2Id::glCompressedTexSubImage2D: {
      using Args = A::glCompressedTexSubImage2D;
      if (!CompressedBytes<Args, Args::data>(play, padded, bytes)) return 0;
      InvokeWithLive<Args, Args::data>(GL(glCompressedTexSubImage2D), bytes, play.info);
      break;
    }
    case Es2Id::glCopyTexImage2D:
      if (!LevelSizeAllowed<A::glCopyTexImage2D>(play)) return 0;
      qv::InvokeRecorded<A::glCopyTexImage2D>(GL(glCopyTexImage2D), play.info);
      break;
    case Es2Id::glTexParameterfv: {
      auto& params = play.Get<A::glTexParameterfv::params>();
      return TexParameterVector<A::glTexParameterfv>(play, params.GetValues(), params.ElementCount(),
                                                     GL(glTexParameterfv));
    }
    case Es2Id::glTexParameteriv: {
      auto& params = play.Get<A::glTexParameteriv::params>();
      const GLint* values = reinterpret_cast<const GLint*>(params.GetValues());
      return TexParameterVector<A::glTexParameteriv>(play, values, params.ElementCount(), GL(glTexParameteriv));
    }
    default:
      return kNotInGroup;
  }
#undef GL
  return kGoOn;
}

}  // namespace qv::es2play

namespace {

u32 ComponentsOf(u32 format) {
  switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX_OES:
      return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL:
      return 2;
    case GL_RGB:
    case GL_RGB_INTEGER:
      return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_EXT:
      return 4;
    default:
      return 0;
  }
}

// Bytes of one pixel; 0 when format or type is unknown.
u32 PixelBytes(u32 format, u32 type) {
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      return 2;
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
      return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
      return 8;
    default:
      break;
  }
  u32 componentBytes = 0;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      componentBytes = 1;
      break;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
      componentBytes = 2;
      break;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
      componentBytes = 4;
      break;
    default:
      return 0;
  }
  return componentBytes * ComponentsOf(format);
}

}  // namespace

u64 Es2ImageBytes(i32 width, i32 height, u32 format, u32 type, i32 alignment) {
  qv::es2play::SPixelUnpack unpack;
  unpack.alignment = alignment;
  return qv::es2play::UnpackedImageBytes(width, height, 1, format, type, unpack);
}

namespace qv::es2play {

u64 UnpackedImageBytes(i32 width, i32 height, i32 depth, u32 format, u32 type, const SPixelUnpack& unpack) {
  if (width <= 0 || height <= 0 || depth <= 0) return 0;
  auto count = [](i32 v) { return v > 0 ? static_cast<u64>(v) : u64{0}; };
  u64 pixel = PixelBytes(format, type);
  if (pixel == 0) pixel = 16;
  const u64 a = unpack.alignment > 0 ? static_cast<u64>(unpack.alignment) : 4;
  const u64 rowPixels = unpack.rowLength > 0 ? count(unpack.rowLength) : count(width);
  const u64 row = SaturatingMul(rowPixels, pixel);
  const u64 alignedRow = SaturatingAdd(row, a - 1) / a * a;
  const u64 imageRows = unpack.imageHeight > 0 ? count(unpack.imageHeight) : count(height);
  const u64 image = SaturatingMul(imageRows, alignedRow);
  // The skipped images, rows and pixels, the full images and rows before the
  // last, and the last row's own pixels.
  const u64 terms[] = {SaturatingMul(count(unpack.skipImages), image),
                       SaturatingMul(count(unpack.skipRows), alignedRow),
                       SaturatingMul(count(unpack.skipPixels), pixel),
                       SaturatingMul(count(depth) - 1, image),
                       SaturatingMul(count(height) - 1, alignedRow),
                       SaturatingMul(count(width), pixel)};
  u64 bytes = 0;
  for (u64 term : terms) bytes = SaturatingAdd(bytes, term);
  return bytes;
}

SPixelUnpack LiveUnpack(SEs2Host& host) {
  auto get = Need(host.core.glGetIntegerv, "glGetIntegerv");
  SPixelUnpack unpack;
  get(GL_UNPACK_ALIGNMENT, &unpack.alignment);
  const i32 a = unpack.alignment;
  if (a != 1 && a != 2 && a != 4 && a != 8) unpack.alignment = 4;
  // The rest of the unpack state exists from OpenGL ES 3.0 on; an ES 2.0
  // library would answer each with an error.
  if (!LiveContextIsEs3(host)) return unpack;
  get(GL_UNPACK_ROW_LENGTH, &unpack.rowLength);
  get(GL_UNPACK_SKIP_ROWS, &unpack.skipRows);
  get(GL_UNPACK_SKIP_PIXELS, &unpack.skipPixels);
  get(GL_UNPACK_IMAGE_HEIGHT, &unpack.imageHeight);
  get(GL_UNPACK_SKIP_IMAGES, &unpack.skipImages);
  return unpack;
}

namespace {

// A live size limit; a library that gives no answer is held to the largest
// limit drivers have.
GLint LiveLimit(SEs2Host& host, GLenum name) {
  GLint limit = 0;
  Need(host.core.glGetIntegerv, "glGetIntegerv")(name, &limit);
  return limit <= 0 || limit > kLargestSizeLimit ? kLargestSizeLimit : limit;
}

}  // namespace

bool TextureSizeAllowed(SEs2Host& host, const char* apiName, GLenum target, GLint width, GLint height) {
  const bool face = target == GL_TEXTURE_CUBE_MAP ||
                    (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
  const GLint limit = LiveLimit(host, face ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE);
  if (width <= limit && height <= limit) return true;
  qv::LogMessage(text::kTextureTooLarge, apiName, width, height, limit);
  return false;
}

bool VolumeSizeAllowed(SEs2Host& host, const char* apiName, GLenum target, GLint width, GLint height, GLint depth) {
  // A 2D array's layers have their own limit; its levels the 2D one.
  const bool array = target == GL_TEXTURE_2D_ARRAY;
  const GLint side = LiveLimit(host, array ? GL_MAX_TEXTURE_SIZE : GL_MAX_3D_TEXTURE_SIZE);
  const GLint layers = array ? LiveLimit(host, GL_MAX_ARRAY_TEXTURE_LAYERS) : side;
  if (width <= side && height <= side && depth <= layers) return true;
  qv::LogMessage(text::kVolumeTooLarge, apiName, width, height, depth, side, layers);
  return false;
}

u32 TexParameterValues(GLenum pname) { return pname == GL_TEXTURE_BORDER_COLOR ? 4 : 1; }

}  // namespace qv::es2play
