#pragma once
// ES 2.0/3.0 traces of a few frames for frame analysis, one for each kind of
// state the restore must bring back: frame 1 brings EGL up and sets that
// state, and every frame clears and draws with it, at a place of its own so
// that no two frames look alike. No frame reads pixels an earlier one left.
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

// Each frame runs a call the trace header disables: a glClearColor of a
// colour no frame clears to.
bool WriteDisabledCallScene(const std::string& path, int frames);
// Every frame starts with a framebuffer object bound, clears it, then draws
// into the window, bound through the recorder's window mark 0xFFFFFFFF, and
// binds the framebuffer object again.
bool WriteDefaultFramebufferScene(const std::string& path, int frames);
// Blending subtracts the quad's colour from the clear colour
// (glBlendEquation), and the quad's edges are drawn again as wide lines.
bool WriteBlendAndLineScene(const std::string& path, int frames);
// The quad's colour comes from two constant attributes: one set while
// program 0 was current, one set before the program was linked again.
bool WriteConstantAttribScene(const std::string& path, int frames);
// ES 3.0: the quad's vertex buffer is bound before its vertex array is, and
// every frame draws it by binding the vertex array, indices in its element
// buffer.
bool WriteArrayBufferScene(const std::string& path, int frames);
// The same on ES 2.0, with the OES vertex-array calls.
bool WriteOesVertexArrayScene(const std::string& path, int frames);
// The program's shaders are detached and deleted right after its link.
bool WriteDetachedShadersScene(const std::string& path, int frames);
// ES 3.0: one quad samples a 2D texture given two levels by glTexStorage2D
// and filled by sub-images, another layer 1 of a 2D array given storage by
// glTexStorage3D.
bool WriteTextureStorageScene(const std::string& path, int frames);
// Three quads sample levels 0, 1 and 2 of a texture whose mipmaps
// glGenerateMipmap made from a red level 0; then level 1 was given a green
// image and level 0 a blue sub-image.
bool WriteGeneratedMipmapScene(const std::string& path, int frames);
// A trace of version 8, whose eglMakeCurrent records the older layout.
bool WriteVersion8Scene(const std::string& path, int frames);

}  // namespace qv::test
