#pragma once
// The ES 2.0 replay: PlayEs2Call (declared in playback/family_dispatch.h)
// and what the ES 3.0 dispatcher and the state restore share with it.
//
// The replay takes argument k of a call as element k of its description
// (CGenCallInfo::GetParams, listing order of es2/es2_calls.def), maps the
// recorded object names and locations through ObjectNameMaps and calls the
// typed entry points of SEs2Host.
#include <cstddef>
#include <vector>

#include "base/types.h"
#include "calls/call_info.h"
#include "calls/composite_types.h"
#include "es2/es2_host.h"

class CApiCall;
class CPlayback;

// 1 when the live library reports no error; otherwise prints the error with
// the player's current call name and gives 0. The code goes to
// m_lastGlError either way.
u32 CheckEs2Error(CPlayback& player);
inline bool CheckEs2Error(CPlayback* player) { return CheckEs2Error(*player) != 0; }

// The replay of one call from its description: what PlayEs2Call does once it
// has the entry's call and description.
u32 PlayEs2CallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info);

// Carries out a pending viewport rescale (the mark of ObjectNameMaps): the
// draws of the ES 2.0 and ES 3.0 dispatchers run it first.
void ApplyPendingViewportRescale(CPlayback& player, SEs2Host& host);

// Bytes glTex(Sub)Image2D reads for a width x height image of format/type
// at the unpack alignment; 0 for empty or negative sizes. Unknown formats
// count 16 bytes a pixel, so a padded copy is never too short.
u64 Es2ImageBytes(i32 width, i32 height, u32 format, u32 type, i32 alignment);

namespace qv::es2play {

// A core entry point the live library lacks: reported, and the call fails.
struct SMissingEntryPoint {
  const char* name;
};
template <class F>
F Need(F f, const char* name) {
  if (!f) throw SMissingEntryPoint{name};
  return f;
}

// Value types of the catalogue, by the GL type they carry.
using VEnum = TuintType<12>;  // GLenum and the named enum kinds
using VBool = TuintType<13>;
using VBits = TuintType<14>;
using VInt = TintType<17>;
using VSizei = TintType<18>;
using VUint = TuintType<21>;
using VFloat = TfloatType<22>;
using VClampf = TfloatType<23>;
using VIntptr = TintType<25>;
using VSizeiptr = TintType<26>;

// One call being replayed.
struct SEs2Play {
  CPlayback& player;
  CApiCall& call;
  CGenCallInfo& info;
  SEs2Host& host;

  template <class T>
  T& P(size_t k) const {
    return info.Param<T>(k);
  }
  GLenum E(size_t k) const { return P<VEnum>(k).value; }
  GLuint U(size_t k) const { return P<VUint>(k).value; }
  GLint I(size_t k) const { return P<VInt>(k).value; }
  GLsizei S(size_t k) const { return P<VSizei>(k).value; }
  GLfloat F(size_t k) const { return P<VFloat>(k).value; }
  GLclampf C(size_t k) const { return P<VClampf>(k).value; }
  GLboolean B(size_t k) const { return static_cast<GLboolean>(P<VBool>(k).value & 0xFF); }
  const char* ApiName() const;
};

// Where a name list of a gen or delete call stops: the smaller of n and the
// recorded list (a negative n means none).
template <class List>
u32 NamesToWalk(GLsizei n, const List& list) {
  if (n <= 0) return 0;
  const u64 held = list.ElementCount();
  return static_cast<u32>(static_cast<u64>(n) < held ? static_cast<u64>(n) : held);
}

// The branches by group; each returns the call's result before the common
// ending (kGoOn to go on to it).
inline constexpr u32 kGoOn = 2;
u32 PlayEs2Objects(SEs2Play& play, u32 id);
u32 PlayEs2Shaders(SEs2Play& play, u32 id);
u32 PlayEs2Draw(SEs2Play& play, u32 id);

// A block for an upload that reads `needed` bytes: the recorded bytes when
// they suffice, else a zero-padded copy in `padded` (with the warning), or
// null with *refused set when the copy would be unreasonably large.
const void* UploadBytes(const char* apiName, const u8* data, u64 held, i64 needed,
                        std::vector<u8>& padded, bool* refused);

}  // namespace qv::es2play
