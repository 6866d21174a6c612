#pragma once
// The ES 2.0 replay (its play policy kEs2FamilyPlay, trace/call_families.h)
// and what the ES 3.0 dispatcher and the state restore share with it.
//
// The dispatcher follows the play column of es2/es2_calls.def: RECORDED,
// BIND, GEN and DELETE calls are played from their rows, object names by
// the ES 2.0 rules below (TEs2Names), SILENT and CHECKED ones are not
// replayed, and each CUSTOM one is its function Play(SEs2Play&,
// Es2Args::<function>), written by name in the es2_play_*.cpp files, which
// map recorded object names and locations through ObjectNameMaps and call
// the typed entry points of SEs2Host.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "base/log.h"
#include "base/types.h"
#include "calls/call_info.h"
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/draw_blocks.h"
#include "calls/row_play.h"
#include "es2/es2_calls.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"

class CApiCall;
class CPlayback;

// 1 when the live library reports no error; otherwise prints the error with
// the player's current call name and gives 0. The code goes to
// m_lastGlError either way.
u32 CheckEs2Error(CPlayback& player);
inline bool CheckEs2Error(CPlayback* player) { return CheckEs2Error(*player) != 0; }

// Carries out a pending viewport rescale (the mark of ObjectNameMaps): the
// draws of the ES 2.0 and ES 3.0 dispatchers run it first.
void ApplyPendingViewportRescale(CPlayback& player, SEs2Host& host);

// Bytes glTex(Sub)Image2D reads for a width x height image of format/type
// at the unpack alignment and no row length or skips (UnpackedImageBytes
// with the rest of the unpack state).
u64 Es2ImageBytes(i32 width, i32 height, u32 format, u32 type, i32 alignment);

namespace qv::es2play {

using qv::Need;
using qv::NamesToWalk;

template <EObjectKind K>
struct TEs2Names;

// The play policy's hooks the ES 3.0 family shares: the ES 2.0 holder (its
// calls run on it), the live framebuffer binding and the after-call check.
bool LoadEs2Holder(const CApiCall& call);
i32 LiveFramebufferBinding();
bool CheckEs2Call(CPlayback& player, const CApiCall& call);

// One call being replayed. Arguments are read by name, typed from the
// call's row in es2/es2_calls.def:
//   play.Value<Es2Args::glBindBuffer::buffer>()   the recorded value
//   play.Get<Es2Args::glTexImage2D::pixels>()     the value object (blocks)
struct SEs2Play {
  CPlayback& player;
  CApiCall& call;
  CGenCallInfo& info;
  SEs2Host& host;

  // The rules for the object names of each kind (calls/row_play.h).
  template <EObjectKind K>
  using Names = TEs2Names<K>;

  template <auto K>
  qv::TArgType<K>& Get() const {
    return qv::Arg<K>(info);
  }
  template <auto K>
  auto Value() const {
    return Get<K>().value;
  }
  // The recorded return value, as the value type T of the row's return
  // column.
  template <class T>
  auto Returned() const {
    return dynamic_cast<T&>(*info.GetReturnValue()).value;
  }
  const char* ApiName() const;
};

// The ES 2.0 rules for object names of kind K, on ObjectNameMaps: an
// unknown texture or sampler maps to 0, any other to kUnknownName; 0 is the
// tables' own entry (ClearObjectNameMaps maps it to 0); a bind makes an
// unknown name live, a gen enters every name it makes, and a delete forgets
// the names. A deleted buffer's copy of its indices goes with it.
template <EObjectKind K>
struct TEs2Names : TTableNames<ObjectNameMaps, K> {
  static constexpr SNameRules kRules{.unknown = ObjectNameMaps::kUnknown<K>,
                                     .createOnBind = true,
                                     .genUnlessFirstKnown = K == EObjectKind::kTexture};
  static void Deleted(u32 live) {
    if constexpr (K == EObjectKind::kBuffer) ObjectNameMaps::ForgetElementBytes(live);
  }
};
// A program or shader name that playback never created is reported, and
// the call fails.
template <>
struct TEs2Names<EObjectKind::kProgram> {
  static bool Find(SEs2Play& play, u32 recorded, u32& live);
};
template <>
struct TEs2Names<EObjectKind::kShader> {
  static bool Find(SEs2Play& play, u32 recorded, u32& live);
};

// The functions of the CUSTOM rows: es2_play_uploads.cpp (buffer and texture
// uploads), es2_play_objects.cpp (glBindFramebuffer and the viewport),
// es2_play_shaders.cpp (shaders, programs, uniforms, attributes) and
// es2_play_draw.cpp (the draws).
#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SEs2Play, Es2Args, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// The host call of a CUSTOM row from its arguments as recorded, like a
// RECORDED row's (the first as many as the prototype takes), except the one
// at position K, which is `live`: a live location or index, or the bytes of
// a block.
template <class A, auto K, size_t I, class P, class Live>
P RecordedOrLive(const CGenCallInfo& info, Live& live) {
  using T = typename TTypeAt<I, typename A::Types>::Type;
  if constexpr (I == size_t(K)) {
    return live;
  } else {
    static_assert(!qv::kIsObjectName<T>, "object names go by their kind's rules (qv::InvokeRecorded)");
    return static_cast<P>(info.Param<T>(I).value);
  }
}
template <class A, auto K, class R, class... P>
R InvokeWithLive(R (*fn)(P...), std::tuple_element_t<size_t(K), std::tuple<P...>> live, const CGenCallInfo& info) {
  static_assert(sizeof...(P) <= A::kCount, "the row lists every parameter");
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return fn(RecordedOrLive<A, K, I, P>(info, live)...);
  }(std::index_sequence_for<P...>{});
}

// ---- Hand-written cases shared with ES 3.0 (its calls are played as an
// SEs2Play on the same ES 2.0 holder; positions are its own Es3Args) ----

// The program record of a recorded name; null, reported, when playback
// never created it.
ProgramNameRecord* Program(SEs2Play& play, u32 recorded);

// The live attribute index of a recorded one: the current program's table,
// else the recorded index itself.
GLuint LiveAttrib(GLuint recorded);

// The last argument of a function.
template <class Args>
constexpr auto LastArg = static_cast<typename Args::Pos>(Args::kCount - 1);

// Vector and matrix uniforms: count groups are passed only when that many
// whole groups were recorded. ES 2.0 arrays count groups; ES 3.0 ones count
// scalars, groupScalars to a group.
template <class Args>
GLsizei UniformCount(SEs2Play& play, u32 groupScalars = 1) {
  const GLsizei count = play.Value<Args::count>();
  if (count <= 0) return count;
  const auto& values = play.Get<LastArg<Args>>();
  const u64 held = (values.elements ? values.count : 0) / groupScalars;
  return static_cast<u64>(count) < held ? count : static_cast<GLsizei>(held);
}

// glUniform*v and glUniformMatrix*fv: the values are the last argument.
template <class Args, class Fn>
EPlay UniformArray(SEs2Play& play, Fn fn, u32 groupScalars = 1) {
  const GLsizei count = UniformCount<Args>(play, groupScalars);
  const auto* v = play.Get<LastArg<Args>>().GetValues();
  if (count > 0 && !v) return EPlay::kCheck;
  const GLint location = ObjectNameMaps::GetLiveUniformLocation(play.Value<Args::location>());
  if constexpr (Args::kCount == 4) {
    fn(location, count, static_cast<GLboolean>(play.Value<Args::transpose>()), v);
  } else {
    fn(location, count, v);
  }
  return EPlay::kCheck;
}

// glUniform{1-4}{f,i,ui}: the recorded location becomes the live one.
template <class Args, class R, class... P>
EPlay Uniform(SEs2Play& play, R (*fn)(P...)) {
  InvokeWithLive<Args, Args::location>(fn, ObjectNameMaps::GetLiveUniformLocation(play.Value<Args::location>()),
                                       play.info);
  return EPlay::kCheck;
}

// glVertexAttrib*, gl{En,Dis}ableVertexAttribArray, glVertexAttribI4*,
// glVertexAttribDivisor: the recorded index becomes the live one.
template <class Args, class R, class... P>
EPlay Attrib(SEs2Play& play, R (*fn)(P...)) {
  InvokeWithLive<Args, Args::index>(fn, LiveAttrib(play.Value<Args::index>()), play.info);
  return EPlay::kCheck;
}

// ---- The one rule for client memory ----
// Every call whose arguments make the library read or write client memory
// works out, from those arguments and the live state that shapes the access,
// what the library will touch, and never hands it less: a short block is
// padded or the call is refused with a line that says why. A trace is
// outside input; a driver trusts its caller.

// u64 sizes that stop at the largest value instead of wrapping: counts from
// a record reach 2^31 each, and a saturated size is always refused.
inline u64 SaturatingAdd(u64 a, u64 b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
inline u64 SaturatingMul(u64 a, u64 b) { return (a != 0 && b > UINT64_MAX / a) ? UINT64_MAX : a * b; }

// Bytes of one vertex of a tightly packed array of size components of type.
u64 VertexBytes(GLint size, GLenum type);
// Bytes of one index of type; 0 for a type that is not an index type.
u32 IndexBytes(GLenum type);
// Largest index among the first count indices of indexBytes bytes each;
// with skipRestart, indices of all ones (the fixed restart index) are not
// counted.
u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count, bool skipRestart = false);
// The vertices count indices read on the live context: the largest index
// + 1, the restart index left out while GL_PRIMITIVE_RESTART_FIXED_INDEX is
// on (it names no vertex).
u64 IndexedVertices(SEs2Host& host, const u8* bytes, u32 indexBytes, u64 count);

// The vertices a draw reads from its arrays: first + count of an array
// draw, largest index + 1 of an indexed one; unknown for indices in an
// element buffer whose bytes the player cannot read. `negative`: a negative
// first or count, which no client copy may be pointed for.
struct SDrawVertices {
  u64 count = 0;
  bool known = false;
  bool negative = false;
};

// What the ES 3.0 draws add to the walk over the client-side arrays.
struct SClientArrayOptions {
  // Instances drawn: an attribute with divisor d reads ceil(instances / d)
  // rows instead of the vertices. Asked of the library only with es3 set.
  u64 instances = 1;
  // An ES 3.0 context: an integer attribute is re-pointed with this, and the
  // divisors count. Null: ES 2.0 (every attribute is a float one).
  PFNGLVERTEXATTRIBIPOINTERPROC integerPointer = nullptr;
  // An enabled array without a block is disabled (its live index goes to
  // `disabled`) instead of failing the draw.
  std::vector<GLuint>* disabled = nullptr;
  // Asked once, when an array is to be pointed while the vertices are not
  // known: fills them in, or false (unknownRangeText printed with the API
  // name, the draw not issued). Unset: such a draw is not issued.
  std::function<bool(SDrawVertices&)> findVertices;
  const char* unknownRangeText = nullptr;
  // When given, gets the number of enabled arrays.
  u32* enabledArrays = nullptr;
};

// The vertices of glDrawArrays(first, count); false, printed, for a
// negative first, which makes the library read before every array.
bool ArrayDrawVertices(const char* apiName, GLint first, GLsizei count, SDrawVertices& vertices);

// The indices of an indexed draw of count indices of type. Without an
// element buffer (elementBuffer 0) they are the recorded block, which must
// hold them all (indices: its bytes); with one, offset + count x index size
// must lie within its GL_BUFFER_SIZE (indices: null). The vertex range comes
// from the largest index, of the block or of the player's copy of the
// buffer. False, printed, when the draw must not be issued.
// With an element buffer bound: offset + count x index size lies within its
// GL_BUFFER_SIZE; false, printed, when the draw would read past it.
bool ElementBufferHolds(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, u64 offset);
bool ElementDrawIndices(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, const SDataPtr& block,
                        u32 elementBuffer, u64 offset, const u8*& indices, SDrawVertices& vertices);

// Vertices drawn when no array is enabled: they are all alike, so more of
// them only cost time.
inline constexpr GLsizei kMostVerticesWithoutArrays = 1 << 16;

// Checks every enabled array of every live attribute location against the
// vertices the draw reads, and points the client-side ones at the recorded
// vertex blocks (by their recorded attribute kinds when the layout has them,
// else in order). A buffer-backed array must hold the range within its
// buffer; a client-side one needs a block that holds the range, found
// through the recorded index mapped to its location (one at a location no
// recorded index reaches is off for the draw). False, with the reason printed, when the
// draw must not be issued (noDataText: the draw's "no data" line). Expects
// GL_ARRAY_BUFFER bound to 0 and leaves it so. Follow the draw with
// ReleaseClientArrays.
bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& blocks, SDrawVertices vertices,
                       const char* noDataText, const SClientArrayOptions& options = {});

// Client-side indices of an element draw: the recorded block must hold the
// count indices read; their largest sets `vertices`. False, reported, when
// the draw must not be issued.
bool ClientIndexRange(SEs2Host& host, const char* apiName, const SDataPtr& indexBlock, GLsizei count, GLenum type,
                      SDrawVertices& vertices);

// True when the live context is OpenGL ES 3.0 or later.
bool LiveContextIsEs3(SEs2Host& host);

// The binding query name of a buffer target (GL_ARRAY_BUFFER_BINDING for
// GL_ARRAY_BUFFER ...); 0 for a name that is no buffer target.
GLenum BufferBindingOf(GLenum target);
// The live buffer bound to a buffer target, asked of the ES 1.1 or ES 2.0
// core table of the current context; 0 for none or a name that is no buffer
// target.
template <class Core>
u32 BoundBuffer(Core& core, GLenum target) {
  const GLenum binding = BufferBindingOf(target);
  if (binding == 0) return 0;
  GLint buffer = 0;
  Need(core.glGetIntegerv, "glGetIntegerv")(binding, &buffer);
  return static_cast<u32>(buffer);
}

// The pointer a replayed glVertexAttribPointer (or glVertexAttribIPointer)
// for live index hands the library: with an array buffer bound, the
// recorded offset, zero-extended; without one, null, as the recorded value
// is an address of the recording. The player keeps that value for the draws.
const void* AttribPointerForLibrary(SEs2Host& host, GLuint index, u64 recorded);

// Points the arrays PointClientArrays pointed at blocks at null again, so no
// block stays reachable once the draw is done (they are freed with the call
// under --noMemory), and turns the arrays it turned off on again.
void ReleaseClientArrays(SEs2Host& host);

// The unpack state the live library reads pixels by.
struct SPixelUnpack {
  i32 alignment = 4;
  i32 rowLength = 0;
  i32 skipRows = 0;
  i32 skipPixels = 0;
  i32 imageHeight = 0;
  i32 skipImages = 0;
};
SPixelUnpack LiveUnpack(SEs2Host& host);

// Bytes an upload of a width x height x depth image of format/type reads by
// the unpack state; 0 for empty or negative sizes, saturating rather than
// wrapping. Unknown formats count 16 bytes a pixel, so a padded copy is
// never too short.
u64 UnpackedImageBytes(i32 width, i32 height, i32 depth, u32 format, u32 type, const SPixelUnpack& unpack);

// False, printed, when a level of width x height for target is larger than
// the live GL_MAX_TEXTURE_SIZE (GL_MAX_CUBE_MAP_TEXTURE_SIZE for a cube face):
// some drivers abort the process on such a size, even without pixels.
bool TextureSizeAllowed(SEs2Host& host, const char* apiName, GLenum target, GLint width, GLint height);
// The same for a volume or 2D-array level of width x height x depth
// (GL_MAX_3D_TEXTURE_SIZE; GL_MAX_TEXTURE_SIZE and GL_MAX_ARRAY_TEXTURE_LAYERS
// for a 2D array).
bool VolumeSizeAllowed(SEs2Host& host, const char* apiName, GLenum target, GLint width, GLint height, GLint depth);

// A padded copy larger than this is a damaged record, not an upload.
inline constexpr u64 kMaxPaddedCopy = u64{256} << 20;
// Whether an upload that reads `needed` bytes of a block holding `held` is
// made: the block suffices, or its zero-padded copy stays within the limit.
// The trackers hold what the replay hands over and nothing it refuses.
inline bool UploadAllowed(u64 held, u64 needed) { return needed <= held || needed <= kMaxPaddedCopy; }
// The largest size limit any driver has: what a library that gives no answer
// is held to, and what the trackers, which know no library, hold levels to.
inline constexpr GLint kLargestSizeLimit = 32768;

// A block for an upload that reads `needed` bytes: the recorded bytes when
// they suffice, else a zero-padded copy in `padded` (with the warning), or
// null with *refused set when the copy would be unreasonably large.
const void* UploadBytes(const char* apiName, const u8* data, u64 held, i64 needed,
                        std::vector<u8>& padded, bool* refused);
// The same for a recorded block at data (null: none, and bytes is null);
// false when the block is refused and the call must not be made.
bool UploadBlock(SEs2Play& play, const u8* data, u64 held, i64 needed, std::vector<u8>& padded,
                 const void*& bytes);
// A byte count for UploadBlock: sizes past the signed range are refused there.
inline i64 NeededBytes(u64 bytes) { return bytes > u64{INT64_MAX} ? INT64_MAX : static_cast<i64>(bytes); }

// Parameter vectors whose length comes from the parameter name: the library
// reads at most kMostNamedValues of them.
inline constexpr u32 kMostNamedValues = 4;
// Values a glTexParameter*v (or glSamplerParameter*v) of pname reads, for
// the names that read more than one.
u32 TexParameterValues(GLenum pname);
// The recorded values of a named vector in a zero-padded local of the
// largest length any name reads; false, printed, when fewer were recorded
// than `wanted`.
template <class T>
bool NamedVector(const char* apiName, GLenum pname, const T* values, u64 held, u32 wanted,
                 std::array<T, kMostNamedValues>& local) {
  local.fill(T{});
  if (!values) held = 0;
  if (held < wanted) {
    qv::LogMessage(es2_play_text::kShortParameterVector, apiName, static_cast<unsigned>(pname), wanted,
                   static_cast<unsigned long long>(held));
    return false;
  }
  for (u64 i = 0; i < held && i < kMostNamedValues; ++i) local[i] = values[i];
  return true;
}

// Room for whatever a glGet* of one name writes (GL_COMPUTE_WORK_GROUP_SIZE
// writes 3, a matrix 16): the replayed queries write into it.
template <class T>
struct SQueryAnswer {
  std::array<T, 16> values{};
  T* data() { return values.data(); }
};

}  // namespace qv::es2play
