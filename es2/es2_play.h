#pragma once
// The ES 2.0 replay (its play policy kEs2FamilyPlay, trace/call_families.h)
// and what the ES 3.0 dispatcher and the state restore share with it.
//
// The dispatcher follows the play column of es2/es2_calls.def: RECORDED,
// BIND, GEN and DELETE calls are played from their rows, object names by
// the ES 2.0 rules below (TEs2Names), SILENT and CHECKED ones are not
// replayed, each VIA one is played by the helper it names (below), and each
// CUSTOM one is its function Play(SEs2Play&,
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
#include "es2/client_arrays.h"
#include "es2/client_memory.h"
#include "es2/es2_calls.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"

class CApiCall;
class CReplayContext;

// 1 when the live library reports no error; otherwise prints the error with
// the player's current call name and gives 0. The code goes to
// m_lastGlError either way.
u32 CheckEs2Error(CReplayContext& player);
inline bool CheckEs2Error(CReplayContext* player) { return CheckEs2Error(*player) != 0; }

namespace qv::es2play {

using qv::Need;
using qv::NamesToWalk;

template <EObjectKind K>
struct TEs2Names;

// The play policy's hooks the ES 3.0 family shares: the ES 2.0 holder (its
// calls run on it), the live framebuffer binding and the after-call check.
bool LoadEs2Holder(const CApiCall& call);
i32 LiveFramebufferBinding();
bool CheckEs2Call(CReplayContext& player, const CApiCall& call);

// One call being replayed; its arguments by name (qv::SRowPlay), typed
// from the call's row in es2/es2_calls.def.
struct SEs2Play : qv::SRowPlay {
  SEs2Host& host;

  // The rules for the object names of each kind (calls/row_play.h).
  template <EObjectKind K>
  using Names = TEs2Names<K>;

  // The recorded return value, as the value type T of the row's return
  // column.
  template <class T>
  auto Returned() const {
    return dynamic_cast<T&>(*info.GetReturnValue()).value;
  }
  const char* ApiName() const;
};

// The ES 2.0 rules for object names of kind K, on ObjectNameMaps: an
// unknown texture or sampler maps to 0, any other to kUnknownName; 0 stays 0
// (GL leaves it out of gen and delete lists, so no list may remap it, and a
// later bind of 0 still unbinds); a bind makes an unknown name live, a gen
// enters every name it makes, and a delete forgets the names. A deleted buffer's copy of its indices goes with it.
template <EObjectKind K>
struct TEs2Names : TTableNames<ObjectNameMaps, K> {
  static constexpr SNameRules kRules{.unknown = ObjectNameMaps::kUnknown<K>,
                                     .zeroStays = true,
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

// ---- Hand-written cases and VIA helpers shared with ES 3.0 (its calls are
// played as an SEs2Play on the same ES 2.0 holder; positions are its own
// Es3Args). The uniform and attribute helpers stay out of line: inlined
// into the two switches, they slow the calls played from their rows ----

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
[[gnu::noinline]] EPlay UniformArray(SEs2Play& play, Fn fn, u32 groupScalars = 1) {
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
[[gnu::noinline]] EPlay Uniform(SEs2Play& play, R (*fn)(P...)) {
  InvokeWithLive<Args, Args::location>(fn, ObjectNameMaps::GetLiveUniformLocation(play.Value<Args::location>()),
                                       play.info);
  return EPlay::kCheck;
}

// glVertexAttrib*, gl{En,Dis}ableVertexAttribArray, glVertexAttribI4*,
// glVertexAttribDivisor: the recorded index becomes the live one.
template <class Args, class R, class... P>
[[gnu::noinline]] EPlay Attrib(SEs2Play& play, R (*fn)(P...)) {
  InvokeWithLive<Args, Args::index>(fn, LiveAttrib(play.Value<Args::index>()), play.info);
  return EPlay::kCheck;
}

// glVertexAttrib{1-4}fv: the recorded index becomes the live one.
template <class Args, class Fn>
[[gnu::noinline]] EPlay AttribVector(SEs2Play& play, Fn fn) {
  fn(LiveAttrib(play.Value<Args::index>()), play.Get<Args::values>().GetValues());
  return EPlay::kCheck;
}

// ---- Buffer bindings and named vectors (the client memory rule and
// sizes: es2/client_memory.h, es2/client_arrays.h) ----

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

// After a call that wrote into live buffer `buffer` (0: none bound): the
// player's copy of the buffer follows the write by the rule of
// es2/buffer_copies.h. The error is asked only when a copy is at stake (the
// buffer has one, or makesCopy), in place of the after-call check: its line
// is printed and its answer kept as that check does, the line only with
// checks on. Gives what the play returns.
EPlay FollowBufferWrite(SEs2Play& play, u32 buffer, bool makesCopy, const std::function<void()>& update);

// The recorded values of a named vector (qv::client::PadNamedValues); false,
// printed, when fewer were recorded than `wanted`.
template <class T>
bool NamedVector(const char* apiName, GLenum pname, const T* values, u64 held, u32 wanted,
                 std::array<T, qv::client::kMostNamedValues>& local) {
  if (qv::client::PadNamedValues(values, held, wanted, local)) return true;
  qv::LogMessage(es2_play_text::kShortParameterVector, apiName, static_cast<unsigned>(pname), wanted,
                 static_cast<unsigned long long>(values ? held : 0));
  return false;
}

// Room for whatever a glGet* of one name writes (GL_COMPUTE_WORK_GROUP_SIZE
// writes 3, a matrix 16): the replayed queries write into it.
template <class T>
struct SQueryAnswer {
  std::array<T, 16> values{};
  T* data() { return values.data(); }
};

}  // namespace qv::es2play
