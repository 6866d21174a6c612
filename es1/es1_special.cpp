// The ES 1.1 calls that are not replayed as recorded: names, uploads, vector,
// plane and matrix arguments, pointer calls, glReadPixels and glViewport.
// The draws are in es1_play_draw.cpp.
#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "base/log.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_play.h"
#include "es1/es1_messages.h"
#include "playback/playback.h"

using namespace qv::es1play;
using qv::es2play::BoundBuffer;
using qv::es2play::NamesToWalk;
using qv::es2play::UploadBytes;
namespace text = qv::es1_play_text;
using M = Es1ObjectNameMaps;

namespace {

// Expands against a local called play, so a function that uses it needs an SEs1Play of that name
// in scope. The stringized name travels with the pointer to Need.
#define GL(fn) Need(play.host.core.fn, #fn)

// Asks the live library for the row alignment in force, GL_UNPACK_ALIGNMENT for uploads and
// GL_PACK_ALIGNMENT for glReadPixels. The initial 4 is GL's own default and stands when the query
// writes nothing; a value outside 1, 2, 4 and 8 also becomes 4, so the size computation gets an
// alignment GL allows.
GLint LiveAlignment(SEs1Play& play, GLenum pname) {
  GLint a = 4;
  GL(glGetIntegerv)(pname, &a);
  return (a == 1 || a == 2 || a == 4 || a == 8) ? a : 4;
}

// The bytes an upload hands over: null without a recorded block (storage
// only), the block, or its zero-padded copy when the library reads more;
// false when the copy is refused and the call must not be made.
template <class Block>
bool Upload(SEs1Play& play, const Block& block, i64 needed, std::vector<u8>& padded, const void** bytes) {
  *bytes = nullptr;
  if (!block.data) return true;
  // Refusal needs a flag of its own, because a null pointer in bytes already has a meaning:
  // storage without contents.
  bool refused = false;
  *bytes = UploadBytes(play.ApiName(), block.data.get(), block.size, needed, padded, &refused);
  return !refused;
}

// Values a vector call reads for its pname.
u32 ParamCount(Es1Id id, GLenum pname) {
  // The result is the least number of recorded values Values accepts. A name not listed counts as
  // 1, which leaves it to the library to refuse an unknown one. For glLightfv, GL_POSITION needs
  // 4, GL_SPOT_DIRECTION 3 and GL_SPOT_CUTOFF, through the default, 1.
  switch (id) {
    case Es1Id::glFogfv: case Es1Id::glFogxv: return pname == GL_FOG_COLOR ? 4 : 1;
    case Es1Id::glLightModelfv: case Es1Id::glLightModelxv: return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1;
    case Es1Id::glLightfv: case Es1Id::glLightxv:
      switch (pname) {
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: return 4;
        case GL_SPOT_DIRECTION: return 3;
        default: return 1;
      }
    case Es1Id::glMaterialfv: case Es1Id::glMaterialxv:
      switch (pname) {
        // GL_AMBIENT_AND_DIFFUSE stays at 4 and not 8, since GL sets both colors from the same
        // four values.
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_EMISSION: case GL_AMBIENT_AND_DIFFUSE: return 4;
        default: return 1;
      }
    case Es1Id::glPointParameterfv: case Es1Id::glPointParameterxv:
      // The attenuation is three coefficients: constant, linear and quadratic.
      return pname == GL_POINT_DISTANCE_ATTENUATION ? 3 : 1;
    case Es1Id::glTexEnvfv: case Es1Id::glTexEnviv: case Es1Id::glTexEnvxv:
      return pname == GL_TEXTURE_ENV_COLOR ? 4 : 1;
    default:  // glTexParameter*v
      // The crop rectangle is four values, while the filter and wrap names take one.
      return pname == GL_TEXTURE_CROP_RECT_OES ? 4 : 1;
  }
}

// The recorded values of a vector call in a zero-padded local of the
// largest length any name reads (a library may read that many before it
// refuses a name); not ok (reported) when they are fewer than the name reads.
template <class T>
struct SValues {
  std::array<T, qv::es2play::kMostNamedValues> local{};
  bool ok = false;
};
// The element type comes from the pointer GetValues returns, with const stripped so that the local
// array can be filled. One template therefore serves the float, integer and fixed-point calls.
template <class Array>
auto Values(SEs1Play& play, Array& params, GLenum pname) {
  SValues<std::remove_cv_t<std::remove_pointer_t<decltype(params.GetValues())>>> v;
  const u32 wanted = ParamCount(play.id, pname);
  // A null value pointer counts as nothing held, whatever the element count says. As ParamCount
  // gives at least 1, such a call is refused below and the copy does not see a null source.
  const u64 held = params.GetValues() ? params.ElementCount() : 0;
  // A glLightfv with GL_POSITION and three recorded values stops here, as 3 < 4: passing it on
  // would make the library use a zero nobody recorded. The message prints the recorded element
  // count, which can differ from held when the pointer is null.
  if (held < wanted) {
    qv::LogMessage(text::kTooFewValues, play.ApiName(), static_cast<unsigned long long>(params.ElementCount()),
                   wanted, pname);
    return v;
  }
  // Copies what was recorded, not just the wanted count, and the minimum keeps a longer record
  // from running past the local array. With one wanted and four held, all four are copied if the
  // array has room.
  std::copy_n(params.GetValues(), std::min<u64>(held, v.local.size()), v.local.begin());
  v.ok = true;
  return v;
}

// A plane or matrix recorded behind a null pointer has no values to give.
template <class Fixed>
auto* FixedValues(SEs1Play& play, Fixed& block) {
  if (block.pointer.IsNull()) {
    qv::LogMessage(text::kNoValues, play.ApiName());
    // The cast gives the null the same pointer type as the other return; deduction of auto* needs
    // both to agree.
    return decltype(block.GetValues())(nullptr);
  }
  return block.GetValues();
}

// A recording-process address or a buffer offset: only stored by the
// library; the draws re-point client arrays before anything reads it.
const void* Address(u64 value) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(value)); }

u32 PlayNames(SEs1Play& play) {
  switch (play.id) {
    case Es1Id::glBindBuffer: {
      using A = Es1Args::glBindBuffer;
      const u32 recorded = play.Value<A::buffer>();
      u32 live = M::GetLiveBuffer(recorded);
      // GL ES 1.1 lets an application bind a buffer name it never generated, so an unknown name
      // gets a live buffer at its first bind. Recorded 0 is mapped to 0 by the tables' setup, so
      // unbinding does not come this way.
      if (live == M::kUnknownName) {
        GL(glGenBuffers)(1, &live);
        M::SetBuffer(recorded, live);
      }
      GL(glBindBuffer)(play.Value<A::target>(), live);
      return kGoOn;
    }
    case Es1Id::glBindTexture: {
      using A = Es1Args::glBindTexture;
      const u32 recorded = play.Value<A::texture>();
      u32 live = M::GetLiveTexture(recorded);
      // For textures an unknown name also looks up as 0, so recorded 0 must be tested apart or
      // each unbind would generate a texture. If recorded 7 is new and the library returns 3, the
      // table then holds 7 to 3 and the next bind of 7 goes straight to 3.
      if (recorded != 0 && live == 0) {
        GL(glGenTextures)(1, &live);
        M::SetTexture(recorded, live);
      }
      GL(glBindTexture)(play.Value<A::target>(), live);
      return kGoOn;
    }
    case Es1Id::glGenBuffers:
    case Es1Id::glGenTextures: {
      // Both calls read their name list through the glGenBuffers constants, which works only while
      // the lists sit at the same argument position.
      static_assert(int{Es1Args::glGenBuffers::buffers} == int{Es1Args::glGenTextures::textures});
      const bool textures = play.id == Es1Id::glGenTextures;
      auto& names = play.Arg<Es1Args::glGenBuffers::buffers>();
      const u32 n = NamesToWalk(play.Value<Es1Args::glGenBuffers::n>(), names);
      // Has to precede the look at elements[0] below, which an empty list does not have.
      if (n == 0) return kGoOn;
      // A texture a bind already created is not generated again, nor the
      // rest of the list.
      if (textures && M::GetLiveTexture(names.elements[0].value) != 0) return kGoOn;
      auto live = std::make_unique<GLuint[]>(n);
      (textures ? GL(glGenTextures) : GL(glGenBuffers))(static_cast<GLsizei>(n), live.get());
      // Pairs the names by position. The setters overwrite, so a buffer name generated again after
      // a delete, whose old mapping was kept, now leads to the new live buffer.
      for (u32 i = 0; i < n; ++i) (textures ? M::SetTexture : M::SetBuffer)(names.elements[i].value, live[i]);
      return kGoOn;
    }
    case Es1Id::glDeleteBuffers: {
      using A = Es1Args::glDeleteBuffers;
      auto& names = play.Arg<A::buffers>();
      const u32 n = NamesToWalk(play.Value<A::n>(), names);
      for (u32 i = 0; i < n; ++i) {
        // The mapping stays: a later bind of the recorded name reuses it.
        const GLuint live = M::GetLiveBuffer(names.elements[i].value);
        // A recorded name without a mapping arrives here as kUnknownName; GL silently ignores
        // names in a delete that belong to no buffer.
        GL(glDeleteBuffers)(1, &live);
        // The byte copies are keyed by live name, not recorded name. Dropping this one keeps a
        // later glDrawElements from taking its indices from the contents of a deleted buffer.
        M::ForgetBufferBytes(live);
      }
      return kGoOn;
    }
    case Es1Id::glDeleteTextures: {
      using A = Es1Args::glDeleteTextures;
      auto& names = play.Arg<A::textures>();
      const u32 n = NamesToWalk(play.Value<A::n>(), names);
      if (n == 0) return kGoOn;
      auto live = std::make_unique<GLuint[]>(n);
      for (u32 i = 0; i < n; ++i) {
        // The lookup must come before the removal, which would lose the live name. A name listed
        // twice finds its mapping gone the second time and yields 0, which glDeleteTextures
        // ignores, as it does for a name that was unknown from the start. Unlike buffers, a
        // texture bound again after this gets a newly generated live name.
        live[i] = M::GetLiveTexture(names.elements[i].value);
        M::RemoveTexture(names.elements[i].value);
      }
      GL(glDeleteTextures)(static_cast<GLsizei>(n), live.get());
      return kGoOn;
    }
    default:
      return 0;
  }
}

u32 PlayUploads(SEs1Play& play) {
  // Declared outside the switch because bytes may point into it: the padded copy has to live until
  // the GL call has read it.
  std::vector<u8> padded;
  const void* bytes = nullptr;
  switch (play.id) {
    case Es1Id::glBufferData: {
      using A = Es1Args::glBufferData;
      const GLenum target = play.Value<A::target>();
      const GLsizeiptr size = play.Value<A::size>();
      if (!Upload(play, play.Arg<A::data>(), size, padded, &bytes)) return 0;
      GL(glBufferData)(target, size, bytes, play.Value<A::usage>());
      // The player's copy of what the buffer now holds, for the draws that
      // read their indices from it.
      M::NoteBufferData(BoundBuffer(play.host.core, target), bytes, size);
      return kGoOn;
    }
    case Es1Id::glBufferSubData: {
      using A = Es1Args::glBufferSubData;
      const GLenum target = play.Value<A::target>();
      const GLintptr offset = play.Value<A::offset>();
      const GLsizeiptr size = play.Value<A::size>();
      if (!Upload(play, play.Arg<A::data>(), size, padded, &bytes)) return 0;
      GL(glBufferSubData)(target, offset, size, bytes);
      // Keeps the player's copy in step with the live buffer. CountIndexedVertices finds the
      // largest index in that copy, so a missed patch would make a draw check its vertex blocks
      // against outdated indices.
      M::PatchBufferBytes(BoundBuffer(play.host.core, target), offset, bytes, size);
      return kGoOn;
    }
    case Es1Id::glCompressedTexImage2D: {
      using A = Es1Args::glCompressedTexImage2D;
      // The call states its size in bytes, so no row alignment enters into it, unlike the
      // uncompressed uploads below.
      const GLsizei imageSize = play.Value<A::imageSize>();
      if (!Upload(play, play.Arg<A::data>(), imageSize, padded, &bytes)) return 0;
      GL(glCompressedTexImage2D)(play.Value<A::target>(), play.Value<A::level>(),
                                 static_cast<GLenum>(play.Value<A::internalformat>()), play.Value<A::width>(),
                                 play.Value<A::height>(), play.Value<A::border>(), imageSize, bytes);
      return kGoOn;
    }
    case Es1Id::glCompressedTexSubImage2D: {
      using A = Es1Args::glCompressedTexSubImage2D;
      const GLsizei imageSize = play.Value<A::imageSize>();
      if (!Upload(play, play.Arg<A::data>(), imageSize, padded, &bytes)) return 0;
      GL(glCompressedTexSubImage2D)(play.Value<A::target>(), play.Value<A::level>(), play.Value<A::xoffset>(),
                                    play.Value<A::yoffset>(), play.Value<A::width>(), play.Value<A::height>(),
                                    play.Value<A::format>(), imageSize, bytes);
      return kGoOn;
    }
    case Es1Id::glTexImage2D: {
      using A = Es1Args::glTexImage2D;
      const GLsizei w = play.Value<A::width>(), h = play.Value<A::height>();
      const GLenum format = play.Value<A::format>(), type = play.Value<A::type>();
      // The size follows the live alignment because that decides how far the library reads. A row
      // of 5 GL_RGB, GL_UNSIGNED_BYTE pixels is 15 bytes, but with alignment 4 the next row starts
      // at byte 16; a block recorded with tight rows can thus be shorter than what is read.
      const u64 needed = Es2ImageBytes(w, h, format, type, LiveAlignment(play, GL_UNPACK_ALIGNMENT));
      if (!Upload(play, play.Arg<A::pixels>(), static_cast<i64>(needed), padded, &bytes)) return 0;
      GL(glTexImage2D)(play.Value<A::target>(), play.Value<A::level>(), play.Value<A::internalformat>(), w, h,
                       play.Value<A::border>(), format, type, bytes);
      return kGoOn;
    }
    case Es1Id::glTexSubImage2D: {
      using A = Es1Args::glTexSubImage2D;
      // An error left pending before this call is dropped, not reported as its.
      play.player.m_lastGlError = GL(glGetError)();
      const GLsizei w = play.Value<A::width>(), h = play.Value<A::height>();
      const GLenum format = play.Value<A::format>(), type = play.Value<A::type>();
      // Counts the updated rectangle, not the whole texture level, since the rows the library
      // reads are only as wide as the update.
      const u64 needed = Es2ImageBytes(w, h, format, type, LiveAlignment(play, GL_UNPACK_ALIGNMENT));
      if (!Upload(play, play.Arg<A::pixels>(), static_cast<i64>(needed), padded, &bytes)) return 0;
      GL(glTexSubImage2D)(play.Value<A::target>(), play.Value<A::level>(), play.Value<A::xoffset>(),
                          play.Value<A::yoffset>(), w, h, format, type, bytes);
      return kGoOn;
    }
    default:
      return 0;
  }
}

// The macros below expand to one whole case per call. The call's name selects the id, the argument
// list and the host entry together, so a call fits a macro only if its arguments carry the names
// the macro uses. A failed value check returns 0 before GL is touched.
u32 PlayValues(SEs1Play& play) {
  switch (play.id) {
    // (pname, params)
#define QV_ES1_PV(fn)                                                           \
  case Es1Id::fn: {                                                             \
    using A = Es1Args::fn;                                                      \
    const auto v = Values(play, play.Arg<A::params>(), play.Value<A::pname>()); \
    if (!v.ok) return 0;                                                        \
    GL(fn)(play.Value<A::pname>(), v.local.data());                             \
    return kGoOn;                                                               \
  }
    // (light/face/target, pname, params)
#define QV_ES1_XPV(fn, first)                                                   \
  case Es1Id::fn: {                                                             \
    using A = Es1Args::fn;                                                      \
    const auto v = Values(play, play.Arg<A::params>(), play.Value<A::pname>()); \
    if (!v.ok) return 0;                                                        \
    GL(fn)(play.Value<A::first>(), play.Value<A::pname>(), v.local.data());     \
    return kGoOn;                                                               \
  }
    // The second argument of the longer form names the call's leading parameter, which is light,
    // face or target.
    QV_ES1_PV(glFogfv)
    QV_ES1_PV(glFogxv)
    QV_ES1_PV(glLightModelfv)
    QV_ES1_PV(glLightModelxv)
    QV_ES1_PV(glPointParameterfv)
    QV_ES1_PV(glPointParameterxv)
    QV_ES1_XPV(glLightfv, light)
    QV_ES1_XPV(glLightxv, light)
    QV_ES1_XPV(glMaterialfv, face)
    QV_ES1_XPV(glMaterialxv, face)
    QV_ES1_XPV(glTexEnvfv, target)
    QV_ES1_XPV(glTexEnviv, target)
    QV_ES1_XPV(glTexEnvxv, target)
    QV_ES1_XPV(glTexParameterfv, target)
    QV_ES1_XPV(glTexParameteriv, target)
    QV_ES1_XPV(glTexParameterxv, target)
#undef QV_ES1_PV
#undef QV_ES1_XPV
    // (plane, equation)
#define QV_ES1_PLANE(fn)                                                \
  case Es1Id::fn: {                                                     \
    auto* v = FixedValues(play, play.Arg<Es1Args::fn::equation>());     \
    if (!v) return 0;                                                   \
    GL(fn)(play.Value<Es1Args::fn::plane>(), v);                        \
    return kGoOn;                                                       \
  }
    QV_ES1_PLANE(glClipPlanef)
    QV_ES1_PLANE(glClipPlanex)
#undef QV_ES1_PLANE
    // (m)
#define QV_ES1_MATRIX(fn)                                        \
  case Es1Id::fn: {                                              \
    auto* v = FixedValues(play, play.Arg<Es1Args::fn::m>());     \
    if (!v) return 0;                                            \
    GL(fn)(v);                                                   \
    return kGoOn;                                                \
  }
    QV_ES1_MATRIX(glLoadMatrixf)
    QV_ES1_MATRIX(glLoadMatrixx)
    QV_ES1_MATRIX(glMultMatrixf)
    QV_ES1_MATRIX(glMultMatrixx)
#undef QV_ES1_MATRIX
    default:
      // PlayEs1Special sends on whatever id it does not list itself, so a special call without a
      // case anywhere ends here with no GL call made.
      return 0;
  }
}

// These calls matter for the state they leave in the library: PlanSlots queries the size, type,
// pointer and buffer binding back at draw time. GL ties the array to the GL_ARRAY_BUFFER bound at
// the moment of the pointer call, so these must be replayed in order with the buffer binds.
u32 PlayPointers(SEs1Play& play) {
  switch (play.id) {
    // (size, type, stride, ..., pointerPlayback)
#define QV_ES1_SIZED_POINTER(fn)                                                             \
  case Es1Id::fn: {                                                                          \
    using A = Es1Args::fn;                                                                   \
    GL(fn)(play.Value<A::size>(), play.Value<A::type>(), play.Value<A::stride>(),            \
           Address(play.Value<A::pointerPlayback>()));                                       \
    return kGoOn;                                                                            \
  }
    QV_ES1_SIZED_POINTER(glColorPointer)
    QV_ES1_SIZED_POINTER(glTexCoordPointer)
#undef QV_ES1_SIZED_POINTER
    case Es1Id::glVertexPointer: {
      using A = Es1Args::glVertexPointer;
      // Both checks' results are dropped: this call never fails on a live
      // error, and the after-call check then starts clean.
      CheckEs1Error(play.player);
      GL(glVertexPointer)(play.Value<A::size>(), play.Value<A::type>(), play.Value<A::stride>(),
                          Address(play.Value<A::pointerPlayback>()));
      CheckEs1Error(play.player);
      return kGoOn;
    }
    case Es1Id::glNormalPointer: {
      using A = Es1Args::glNormalPointer;
      // Normals take no size argument: they have three components, which the draw's slot table
      // holds as a fixed size.
      GL(glNormalPointer)(play.Value<A::type>(), play.Value<A::stride>(), Address(play.Value<A::pointerPlayback>()));
      return kGoOn;
    }
    case Es1Id::glPointSizePointerOES: {
      using A = Es1Args::glPointSizePointerOES;
      // Must run before the entry is used below, as point size arrays belong to an extension and
      // this is what fetches its entry point. Repeating it for further calls is cheap, since a
      // successful fetch is done once per clear.
      M::EnsureExtensionEntryPoints();
      GL(glPointSizePointerOES)(play.Value<A::type>(), play.Value<A::stride>(),
                                Address(play.Value<A::pointerPlayback>()));
      return kGoOn;
    }
    default:
      return 0;
  }
}

// glReadPixels writes into a scratch buffer sized from its own arguments,
// never into the recorded block.
u32 PlayReadPixels(SEs1Play& play) {
  using A = Es1Args::glReadPixels;
  const GLsizei w = play.Value<A::width>(), h = play.Value<A::height>();
  const GLenum format = play.Value<A::format>(), type = play.Value<A::type>();
  // A negative width or height becomes the largest u64, so the limit check below refuses it and no
  // negative size reaches Es2ImageBytes. At 4 bytes per pixel, 1920 x 1080 takes 8,294,400 bytes
  // and passes the limit of 268,435,456, while 16384 x 16384 needs 1,073,741,824 and is refused.
  const u64 bytes = (w < 0 || h < 0) ? ~u64{0} : Es2ImageBytes(w, h, format, type, LiveAlignment(play, GL_PACK_ALIGNMENT));
  if (bytes > kMaxScratchBytes) {
    qv::LogMessage(text::kReadPixelsRefused, w, h, format, type);
    return 0;
  }
  // At least 4 bytes, because a read of zero pixels would otherwise make an empty vector, whose
  // data pointer may be null.
  std::vector<u8> scratch(bytes < 4 ? 4 : bytes);
  // The pixels are discarded when scratch goes out of scope; the call is still issued, so an error
  // it raises can reach the after-call check.
  GL(glReadPixels)(play.Value<A::x>(), play.Value<A::y>(), w, h, format, type, scratch.data());
  return kGoOn;
}

}  // namespace

namespace qv::es1play {

// Sorts the calls by id into the helpers above. The lists here and the helpers' own cases must
// agree: an id listed here without a case in its helper returns 0 with nothing issued, and an id
// left out here falls through to PlayValues.
u32 PlayEs1Special(SEs1Play& play) {
  switch (play.id) {
    case Es1Id::glBindBuffer: case Es1Id::glBindTexture: case Es1Id::glGenBuffers: case Es1Id::glGenTextures:
    case Es1Id::glDeleteBuffers: case Es1Id::glDeleteTextures:
      return PlayNames(play);
    case Es1Id::glBufferData: case Es1Id::glBufferSubData: case Es1Id::glCompressedTexImage2D:
    case Es1Id::glCompressedTexSubImage2D: case Es1Id::glTexImage2D: case Es1Id::glTexSubImage2D:
      return PlayUploads(play);
    case Es1Id::glColorPointer: case Es1Id::glTexCoordPointer: case Es1Id::glVertexPointer:
    case Es1Id::glNormalPointer: case Es1Id::glPointSizePointerOES:
      return PlayPointers(play);
    case Es1Id::glReadPixels:
      return PlayReadPixels(play);
    case Es1Id::glViewport: {
      using A = Es1Args::glViewport;
      // The viewport goes out below as recorded, and the mark makes RescaleViewport adapt it at
      // the next issued draw. It is set on each glViewport because the call overwrites an earlier
      // rescaled result. With a recorded window of 1280 x 720 and a live one of 640 x 360, a
      // viewport of 0, 0, 1280, 720 becomes 0, 0, 640, 360 if the draw goes to the window.
      M::m_viewportChanged = 1;
      GL(glViewport)(play.Value<A::x>(), play.Value<A::y>(), play.Value<A::width>(), play.Value<A::height>());
      return kGoOn;
    }
    case Es1Id::glDrawArrays: case Es1Id::glDrawElements:
      return PlayEs1Draw(play);
    default:
      return PlayValues(play);
  }
}

}  // namespace qv::es1play
#undef GL
