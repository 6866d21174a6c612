// PlayEs2Call: entry policy, the calls replayed as recorded, the not
// replayed ones, and the after-call error check.
#include <cstring>

#include "base/log.h"
#include "calls/api_call.h"
#include "egl/egl_dispatch.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_play_text.h"
#include "es2/object_name_maps.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"


using namespace qv::es2play;
namespace text = qv::es2_play_text;

namespace {

constexpr GLenum kFramebufferBinding = 0x8CA6;
constexpr GLenum kUnpackAlignment = 0x0CF5;

// The unpack alignment the live library applies to the next upload.
i32 LiveUnpackAlignment(SEs2Host& host) {
  GLint alignment = 4;
  Need(host.core.glGetIntegerv, "glGetIntegerv")(kUnpackAlignment, &alignment);
  return (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8) ? alignment : 4;
}

// glTexImage2D / glTexSubImage2D: the pixels at argument 8 feed a
// width x height image; a short block is padded so the library never reads
// past it.
u32 PlayTexImage(SEs2Play& play, u32 id) {
  SEs2Host& host = play.host;
  SImage2D& image = play.P<SImage2D>(8);
  const bool sub = id == 2111;
  const i32 width = play.S(sub ? 4 : 3);
  const i32 height = play.S(sub ? 5 : 4);
  const GLenum format = play.E(6);
  const GLenum type = play.E(7);
  std::vector<u8> padded;
  const void* pixels = nullptr;
  if (image.data) {
    bool refused = false;
    const u64 needed = Es2ImageBytes(width, height, format, type, LiveUnpackAlignment(host));
    pixels = UploadBytes(play.ApiName(), image.data.get(), image.size, static_cast<i64>(needed), padded,
                         &refused);
    if (refused) return 0;
  }
  if (sub) {
    Need(host.core.glTexSubImage2D, "glTexSubImage2D")(play.E(0), play.I(1), play.I(2), play.I(3), width, height,
                                                       format, type, pixels);
  } else {
    Need(host.core.glTexImage2D, "glTexImage2D")(play.E(0), play.I(1), static_cast<GLint>(play.E(2)), width, height,
                                                 play.I(5), format, type, pixels);
  }
  return kGoOn;
}

// glCompressedTex(Sub)Image2D: imageSize bytes of the block at `block`.
u32 PlayCompressed(SEs2Play& play, u32 id) {
  SEs2Host& host = play.host;
  const bool sub = id == 2023;
  SImage2D& image = play.P<SImage2D>(sub ? 8 : 7);
  const GLsizei imageSize = play.S(sub ? 7 : 6);
  std::vector<u8> padded;
  const void* bytes = nullptr;
  if (image.data) {
    bool refused = false;
    bytes = UploadBytes(play.ApiName(), image.data.get(), image.size, imageSize, padded, &refused);
    if (refused) return 0;
  }
  if (sub) {
    Need(host.core.glCompressedTexSubImage2D, "glCompressedTexSubImage2D")(
        play.E(0), play.I(1), play.I(2), play.I(3), play.S(4), play.S(5), play.E(6), imageSize, bytes);
  } else {
    Need(host.core.glCompressedTexImage2D, "glCompressedTexImage2D")(
        play.E(0), play.I(1), play.E(2), play.S(3), play.S(4), play.I(5), imageSize, bytes);
  }
  return kGoOn;
}

// glBufferData / glBufferSubData: `size` bytes of the block.
u32 PlayBufferUpload(SEs2Play& play, u32 id) {
  SEs2Host& host = play.host;
  const bool sub = id == 2014;
  SDataPtr& data = play.P<SDataPtr>(sub ? 3 : 2);
  // GLintptr and GLsizeiptr are signed: widened with their sign.
  const GLsizeiptr size = play.P<VSizeiptr>(sub ? 2 : 1).value;
  std::vector<u8> padded;
  const void* bytes = nullptr;
  if (data.data) {
    bool refused = false;
    bytes = UploadBytes(play.ApiName(), data.data.get(), data.size, size, padded, &refused);
    if (refused) return 0;
  }
  if (sub) {
    const GLintptr offset = play.P<VIntptr>(1).value;
    Need(host.core.glBufferSubData, "glBufferSubData")(play.E(0), offset, size, bytes);
  } else {
    Need(host.core.glBufferData, "glBufferData")(play.E(0), size, bytes, play.E(3));
  }
  return kGoOn;
}

// The calls replayed with their own arguments; kGoOn, or 0 when refused.
u32 PlayAsRecorded(SEs2Play& play, u32 id) {
  SEs2CoreTable& h = play.host.core;
#define GL(fn) Need(h.fn, #fn)
  switch (id) {
    case 2001: GL(glActiveTexture)(play.E(0)); break;
    case 2008: GL(glBlendColor)(play.C(0), play.C(1), play.C(2), play.C(3)); break;
    case 2009: GL(glBlendEquation)(play.E(0)); break;
    case 2010: GL(glBlendEquationSeparate)(play.E(0), play.E(1)); break;
    case 2011: GL(glBlendFunc)(play.E(0), play.E(1)); break;
    case 2012: GL(glBlendFuncSeparate)(play.E(0), play.E(1), play.E(2), play.E(3)); break;
    case 2013:
    case 2014: return PlayBufferUpload(play, id);
    case 2016: GL(glClear)(play.P<VBits>(0).value); break;
    case 2017: GL(glClearColor)(play.C(0), play.C(1), play.C(2), play.C(3)); break;
    case 2018: GL(glClearDepthf)(play.C(0)); break;
    case 2019: GL(glClearStencil)(play.I(0)); break;
    case 2020: GL(glColorMask)(play.B(0), play.B(1), play.B(2), play.B(3)); break;
    case 2022:
    case 2023: return PlayCompressed(play, id);
    case 2024:
      GL(glCopyTexImage2D)(play.E(0), play.I(1), play.E(2), play.I(3), play.I(4), play.S(5), play.S(6), play.I(7));
      break;
    case 2025:
      GL(glCopyTexSubImage2D)(play.E(0), play.I(1), play.I(2), play.I(3), play.I(4), play.I(5), play.S(6),
                              play.S(7));
      break;
    case 2028: GL(glCullFace)(play.E(0)); break;
    case 2036: GL(glDepthFunc)(play.E(0)); break;
    case 2037: GL(glDepthMask)(play.B(0)); break;
    case 2038: GL(glDepthRangef)(play.C(0), play.C(1)); break;
    case 2039: GL(glDisable)(play.E(0)); break;
    case 2043: GL(glEnable)(play.E(0)); break;
    case 2045: GL(glFinish)(); break;
    case 2046: GL(glFlush)(); break;
    case 2049: GL(glFrontFace)(play.E(0)); break;
    case 2051: GL(glGenerateMipmap)(play.E(0)); break;
    case 2081: GL(glHint)(play.E(0), play.E(1)); break;
    case 2089: GL(glLineWidth)(play.F(0)); break;
    case 2091: GL(glPixelStorei)(play.E(0), play.I(1)); break;
    case 2092: GL(glPolygonOffset)(play.F(0), play.F(1)); break;
    case 2094:
      GL(glReleaseShaderCompiler)();
      GL(glGetError)();  // some libraries refuse it; that is no failure
      break;
    case 2095: GL(glRenderbufferStorage)(play.E(0), play.E(1), play.S(2), play.S(3)); break;
    case 2096: GL(glSampleCoverage)(play.C(0), play.B(1)); break;
    case 2097: GL(glScissor)(play.I(0), play.I(1), play.S(2), play.S(3)); break;
    case 2100: GL(glStencilFunc)(play.E(0), play.I(1), play.U(2)); break;
    case 2101: GL(glStencilFuncSeparate)(play.E(0), play.E(1), play.I(2), play.U(3)); break;
    case 2102: GL(glStencilMask)(play.U(0)); break;
    case 2103: GL(glStencilMaskSeparate)(play.E(0), play.U(1)); break;
    case 2104: GL(glStencilOp)(play.E(0), play.E(1), play.E(2)); break;
    case 2105: GL(glStencilOpSeparate)(play.E(0), play.E(1), play.E(2), play.E(3)); break;
    case 2106:
    case 2111: return PlayTexImage(play, id);
    case 2107: GL(glTexParameterf)(play.E(0), play.E(1), play.F(2)); break;
    case 2108: {
      // Without recorded values there is nothing the library may read.
      const GLfloat* params = play.P<SGLfloatArray>(2).GetValues();
      if (params) GL(glTexParameterfv)(play.E(0), play.E(1), params);
      break;
    }
    case 2109: GL(glTexParameteri)(play.E(0), play.E(1), static_cast<GLint>(play.E(2))); break;
    case 2110: {
      const GLenum* params = play.P<SGLenumArray>(2).GetValues();
      if (params) GL(glTexParameteriv)(play.E(0), play.E(1), reinterpret_cast<const GLint*>(params));
      break;
    }
    default: return 0;
  }
#undef GL
  return kGoOn;
}

bool IsAsRecorded(u32 id) {
  switch (id) {
    case 2001: case 2008: case 2009: case 2010: case 2011: case 2012: case 2013: case 2014: case 2016:
    case 2017: case 2018: case 2019: case 2020: case 2022: case 2023: case 2024: case 2025: case 2028:
    case 2036: case 2037: case 2038: case 2039: case 2043: case 2045: case 2046: case 2049: case 2051:
    case 2081: case 2089: case 2091: case 2092: case 2094: case 2095: case 2096: case 2097: case 2100:
    case 2101: case 2102: case 2103: case 2104: case 2105: case 2106: case 2107: case 2108: case 2109:
    case 2110: case 2111:
      return true;
    default:
      return false;
  }
}

// Queries that are not replayed and return at once, without the check.
bool IsSilentQuery(u32 id) {
  switch (id) {
    case 2015: case 2078: case 2079: case 2080: case 2082: case 2083: case 2084: case 2085: case 2086:
    case 2087: case 2088: case 2093: case 2132:
      return true;
    default:
      return false;
  }
}

bool IsCheckedQuery(u32 id) { return (id >= 2055 && id <= 2076 && id != 2058 && id != 2065); }

u32 Dispatch(SEs2Play& play, u32 id) {
  if (IsAsRecorded(id)) return PlayAsRecorded(play, id);
  if (IsSilentQuery(id)) return 1;
  if (IsCheckedQuery(id)) return kGoOn;
  switch (id) {
    case 2041:
    case 2042:
      return PlayEs2Draw(play, id);
    case 2004: case 2005: case 2006: case 2007: case 2029: case 2030: case 2031: case 2033: case 2047:
    case 2048: case 2050: case 2052: case 2053: case 2054: case 2142:
      return PlayEs2Objects(play, id);
    default:
      return PlayEs2Shaders(play, id);
  }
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
      Need(host->core.glGetIntegerv, "glGetIntegerv")(kFramebufferBinding, &fbo);
      player.m_defaultFramebuffer = static_cast<u32>(fbo);
      qv::LogMessage(text::kDefaultFbo, fbo);
    }
    if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();
    if (id < kEs2FirstCallId || id > kEs2LastCallId) return 0;
    SEs2Play play{player, call, info, *host};
    const u32 result = Dispatch(play, id);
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
  // A padded copy larger than this is a damaged record, not an upload.
  constexpr u64 kMaxPaddedCopy = u64{256} << 20;
  *refused = false;
  if (needed <= 0 || static_cast<u64>(needed) <= held) return data;
  const u64 want = static_cast<u64>(needed);
  if (want > kMaxPaddedCopy) {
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

}  // namespace qv::es2play

namespace {

u32 ComponentsOf(u32 format) {
  switch (format) {
    case 0x1906:  // GL_ALPHA
    case 0x1909:  // GL_LUMINANCE
    case 0x1903:  // GL_RED
    case 0x8D94:  // GL_RED_INTEGER
    case 0x1902:  // GL_DEPTH_COMPONENT
    case 0x1901:  // GL_STENCIL_INDEX
      return 1;
    case 0x190A:  // GL_LUMINANCE_ALPHA
    case 0x8227:  // GL_RG
    case 0x8228:  // GL_RG_INTEGER
    case 0x84F9:  // GL_DEPTH_STENCIL
      return 2;
    case 0x1907:  // GL_RGB
    case 0x8D98:  // GL_RGB_INTEGER
      return 3;
    case 0x1908:  // GL_RGBA
    case 0x8D99:  // GL_RGBA_INTEGER
    case 0x80E1:  // GL_BGRA_EXT
      return 4;
    default:
      return 0;
  }
}

// Bytes of one pixel; 0 when format or type is unknown.
u32 PixelBytes(u32 format, u32 type) {
  switch (type) {
    case 0x8363:  // GL_UNSIGNED_SHORT_5_6_5
    case 0x8033:  // GL_UNSIGNED_SHORT_4_4_4_4
    case 0x8034:  // GL_UNSIGNED_SHORT_5_5_5_1
      return 2;
    case 0x84FA:  // GL_UNSIGNED_INT_24_8
    case 0x8368:  // GL_UNSIGNED_INT_2_10_10_10_REV
    case 0x8C3B:  // GL_UNSIGNED_INT_10F_11F_11F_REV
    case 0x8C3E:  // GL_UNSIGNED_INT_5_9_9_9_REV
      return 4;
    case 0x8DAD:  // GL_FLOAT_32_UNSIGNED_INT_24_8_REV
      return 8;
    default:
      break;
  }
  u32 componentBytes = 0;
  switch (type) {
    case 0x1400:  // GL_BYTE
    case 0x1401:  // GL_UNSIGNED_BYTE
      componentBytes = 1;
      break;
    case 0x1402:  // GL_SHORT
    case 0x1403:  // GL_UNSIGNED_SHORT
    case 0x140B:  // GL_HALF_FLOAT
    case 0x8D61:  // GL_HALF_FLOAT_OES
      componentBytes = 2;
      break;
    case 0x1404:  // GL_INT
    case 0x1405:  // GL_UNSIGNED_INT
    case 0x1406:  // GL_FLOAT
      componentBytes = 4;
      break;
    default:
      return 0;
  }
  return componentBytes * ComponentsOf(format);
}

}  // namespace

u64 Es2ImageBytes(i32 width, i32 height, u32 format, u32 type, i32 alignment) {
  if (width <= 0 || height <= 0) return 0;
  u64 pixel = PixelBytes(format, type);
  if (pixel == 0) pixel = 16;
  const u64 a = alignment > 0 ? static_cast<u64>(alignment) : 4;
  const u64 row = static_cast<u64>(width) * pixel;
  const u64 alignedRow = (row + a - 1) / a * a;
  return (static_cast<u64>(height) - 1) * alignedRow + row;
}
