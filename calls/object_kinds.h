#pragma once
// GL object names typed by their kind. A name is recorded, kept and printed
// exactly as a TGLuint (the same Es type, so the same recorded width and
// text); its kind tells the replay which name table maps it (the family's
// rules for the kind, calls/object_name_play.h). The tables type every
// object-name argument and every list of gen and delete calls this way:
//
//   CALL(2004, glBindBuffer, ..., BIND, (target, TGLenum) (buffer, TGLbuffer))
//   CALL(2050, glGenBuffers, ..., GEN,  (n, TGLsizei) (buffers, SGLbufferArray))
#include "base/types.h"
#include "calls/composite_types.h"
#include "calls/value_types.h"

enum class EObjectKind : u8 {
  kBuffer,
  kTexture,
  kSampler,
  kRenderbuffer,
  kFramebuffer,
  kVertexArray,
  kProgram,
  kShader,
};

// A name of kind K, read and printed as Base.
template <EObjectKind K, class Base = TGLuint>
struct TGLname : Base {
  static constexpr EObjectKind kKind = K;
  using Base::Base;
};

using TGLbuffer = TGLname<EObjectKind::kBuffer>;
using TGLtexture = TGLname<EObjectKind::kTexture>;
using TGLsampler = TGLname<EObjectKind::kSampler>;
using TGLrenderbuffer = TGLname<EObjectKind::kRenderbuffer>;
using TGLframebuffer = TGLname<EObjectKind::kFramebuffer>;
using TGLvertexArray = TGLname<EObjectKind::kVertexArray>;
using TGLprogram = TGLname<EObjectKind::kProgram>;
using TGLshader = TGLname<EObjectKind::kShader>;

// The name lists of the gen and delete calls.
using SGLbufferArray = SArrayPtr<TGLbuffer, 1, 1>;
using SGLtextureArray = SArrayPtr<TGLtexture, 1, 1>;
using SGLsamplerArray = SArrayPtr<TGLsampler, 1, 1>;
using SGLrenderbufferArray = SArrayPtr<TGLrenderbuffer, 1, 1>;
using SGLframebufferArray = SArrayPtr<TGLframebuffer, 1, 1>;
using SGLvertexArrayArray = SArrayPtr<TGLvertexArray, 1, 1>;
using SGLshaderArray = SArrayPtr<TGLshader, 1, 1>;
// glGenVertexArraysOES records its names as GLenum elements: they print as
// token names.
using SGLvertexArrayEnumArray = SArrayPtr<TGLname<EObjectKind::kVertexArray, TGLenum>, 1, 1>;

namespace qv {

template <EObjectKind K, class Base>
inline constexpr bool kPlainScalar<TGLname<K, Base>> = kPlainScalar<Base>;

// True for the value types of object names.
template <class T>
inline constexpr bool kIsObjectName = false;
template <EObjectKind K, class Base>
inline constexpr bool kIsObjectName<TGLname<K, Base>> = true;

// The kind of a name list's elements.
template <class List>
struct TListKind;
template <EObjectKind K, class Base>
struct TListKind<SArrayPtr<TGLname<K, Base>, 1, 1>> {
  static constexpr EObjectKind kKind = K;
};

}  // namespace qv

