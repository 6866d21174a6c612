// The ES 2.0 family's play policy and its one play switch (the RECORDED
// calls made from their rows, the CUSTOM ones by their functions), the
// after-call error check, and the upload and image sizes the hand-written
// calls share.
#include <GLES3/gl32.h>
// After a core header, which it needs.
#include <GLES2/gl2ext.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "calls/api_call.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"
#include "trace/call_families.h"

using namespace qv::es2play;
namespace text = qv::es2_play_text;
using A = Es2Args;

namespace {

SEs2Play MakePlay(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  return {player, call, info, *GetEs2Host()};
}

#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_FAMILY Es2
#define QV_CT_HOST_ENTRY(fn) Need(play.host.core.fn, #fn)
#include "calls/call_table_play.inc"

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

namespace qv::es2play {

bool LoadEs2Holder(const CApiCall&) { return GetEs2Host() != nullptr; }

i32 LiveFramebufferBinding() {
  GLint framebuffer = 0;
  Need(GetEs2Host()->core.glGetIntegerv, "glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &framebuffer);
  return framebuffer;
}

bool CheckEs2Call(CPlayback& player, const CApiCall&) { return CheckEs2Error(player) != 0; }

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
