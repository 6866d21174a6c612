#pragma once
// ES 1.1 traces whose frames draw from state made in frame 1 only, one
// piece of state each: every frame clears, moves a quad with the modelview
// matrix and draws it from client arrays; frame 1 first sets the scene's
// state up.
//   kFramebuffer    an OES framebuffer with a texture colour attachment and
//                   a depth renderbuffer, the renderbuffer left bound; each
//                   frame binds it, clears it to a colour of its own, then
//                   draws the quad on the window textured with it
//   kVertexArray    the client arrays set up in an OES vertex array, which
//                   each frame binds to draw and unbinds
//   kGenerateMipmap a texture with GL_GENERATE_MIPMAP and a mipmapped
//                   minifying filter, of which only level 0 is uploaded
//   kSubImage       a red texture whose right column glTexSubImage2D makes
//                   green
//   kClipPlane      a clip plane given under a translated modelview
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

enum class EEs1StateScene { kFramebuffer, kVertexArray, kGenerateMipmap, kSubImage, kClipPlane };

Bytes BuildEs1StateScene(EEs1StateScene scene, int frames);
bool WriteEs1StateScene(const std::string& path, EEs1StateScene scene, int frames);

}  // namespace qv::test
