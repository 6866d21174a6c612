/*
 * Writes small traces, each built around one piece of GL state that a replay has to carry
 * correctly. Every scene drives a CScene: bring up EGL, link a program, set state, then record
 * frames that clear, draw a quad and swap, and write the file. CScene appends in call order and
 * numbers the calls, while GL state set before the frame loop is relied on inside it. Colours are
 * chosen per scene so that the quad or background has a predictable value, and the quad moves
 * right from frame to frame.
 */
#include "support/es2_state_scenes.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <array>
#include <vector>

#include "support/call_records.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/es3_scene.h"

namespace qv::test {
namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
constexpr int kWidth = 96, kHeight = 64;
constexpr u32 kVertexShader = 1, kFragmentShader = 2, kProgram = 3;
constexpr u32 kPos = 0;  // aPos, bound before the link
// Recorded results of the uniform queries, repeated by the glUniform records that follow.
constexpr i32 kOffsetLocation = 4, kColourLocation = 6;
// Used by both the attribute pointer and the draw's block; the two must match for the block to
// belong to that array.
constexpr u64 kQuadAddress = 0x7000;

// A quad of half-size 0.25 at uOffset, vUv running from 0 to 1 over it.
constexpr const char* kQuadVertexSource =
    "attribute vec2 aPos;\n"
    "uniform vec2 uOffset;\n"
    "varying vec2 vUv;\n"
    "void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos * 0.25 + uOffset, 0.0, 1.0); }\n";
constexpr const char* kColourFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 uColour;\n"
    "void main() { gl_FragColor = uColour; }\n";

// The quad's colour: red from aColour, blue from aTint.
constexpr const char* kConstantsVertexSource =
    "attribute vec2 aPos;\n"
    "attribute vec4 aColour;\n"
    "attribute vec4 aTint;\n"
    "uniform vec2 uOffset;\n"
    "varying vec4 vColour;\n"
    "void main() {\n"
    "  vColour = vec4(aColour.r, 0.5, aTint.b, 1.0);\n"
    "  gl_Position = vec4(aPos * 0.25 + uOffset, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kVaryingFragmentSource =
    "precision mediump float;\n"
    "varying vec4 vColour;\n"
    "void main() { gl_FragColor = vColour; }\n";

// ES 3.0: texture unit 0 as a 2D texture, unit 1 as a 2D array sampled at
// layer uLayer, or the 2D one when uLayer is negative.
constexpr const char* kTexturesVertexSource =
    "#version 300 es\n"
    "in vec2 aPos;\n"
    "uniform vec2 uOffset;\n"
    "out vec2 vUv;\n"
    "void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos * 0.25 + uOffset, 0.0, 1.0); }\n";
// uPlane gets no uniform record and so keeps the initial sampler value 0, which is texture unit 0.
constexpr const char* kTexturesFragmentSource =
    "#version 300 es\n"
    "precision mediump float;\n"
    "precision mediump sampler2DArray;\n"
    "uniform sampler2D uPlane;\n"
    "uniform sampler2DArray uLayers;\n"
    "uniform float uLayer;\n"
    "in vec2 vUv;\n"
    "out vec4 colour;\n"
    "void main() { colour = uLayer < 0.0 ? texture(uPlane, vUv) : texture(uLayers, vec3(vUv, uLayer)); }\n";
constexpr i32 kPlaneLocation = 8, kLayersLocation = 9, kLayerLocation = 10;

// The quad's texture repeated uRepeat times over it, so that a larger
// uRepeat samples a smaller mip level.
constexpr const char* kRepeatVertexSource =
    "attribute vec2 aPos;\n"
    "uniform vec2 uOffset;\n"
    "uniform float uRepeat;\n"
    "varying vec2 vUv;\n"
    "void main() { vUv = (aPos * 0.5 + 0.5) * uRepeat; gl_Position = vec4(aPos * 0.25 + uOffset, 0.0, 1.0); }\n";
constexpr const char* kTextureFragmentSource =
    "precision mediump float;\n"
    "uniform sampler2D uTexture;\n"
    "varying vec2 vUv;\n"
    "void main() { gl_FragColor = texture2D(uTexture, vUv); }\n";
constexpr i32 kRepeatLocation = 11;

// RGBA pixels of one colour.
std::vector<u8> Pixels(int count, std::array<u8, 4> rgba) {
  // Four bytes per pixel, so 16 pixels give 64 bytes; a count of zero or less gives an empty
  // vector.
  std::vector<u8> bytes;
  for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), rgba.begin(), rgba.end());
  return bytes;
}

// The corners of the quad, as a triangle strip.
const std::vector<float> kQuad = {-1, -1, 1, -1, -1, 1, 1, 1};

// Builds one trace step by step. The methods only append records, so a caller has to order them as
// a real application would: BringUp first, then a program, then uniforms and draws.
class CScene {
 public:
  // The version goes to the header and to the EGL builder alike, because the EGL payloads have to
  // fit the version the header declares; DrawClientQuad reads it back from m_egl.
  explicit CScene(int clientVersion = 2, u32 traceVersion = kCurrentVersion)
      : m_trace(Header(traceVersion)), m_egl(traceVersion, Host64TypeSizes()), m_clientVersion(clientVersion) {}

  // The call class selects the record id and the field layout. Values follow the recorded order,
  // with a result first: glCreateProgram takes just the program name it returned.
  template <class Call, class... V>
  CScene& Gl(const V&... values) {
    return Record(TRecordLayout<Call>::kId, CallRecord<Call>(SRecordHead{}, values...).Payload());
  }
  // Every record, EGL or GL, passes through here, which keeps m_calls equal to the number of the
  // call just written. Writing to m_trace directly would shift the numbers that DisableLastCall
  // stores.
  CScene& Record(FamilyCallId auto id, const Bytes& payload) {
    m_trace.Record(id, payload);
    ++m_calls;
    return *this;
  }
  CScene& Egl(const SEglRecord& r) { return Record(r.id, r.payload); }

  // Number of the last call written, as the header counts calls (from 1).
  u32 LastCall() const { return m_calls; }
  // Must directly follow the call it is meant for, and come before Write, since the number goes
  // into the header.
  void DisableLastCall() { m_trace.Header().disabledCalls.push_back(m_calls); }

  // Display, window surface and a context of the client version, made
  // current; the viewport of the window.
  void BringUp() {
    // Surface and context records carry the same config attributes; no eglChooseConfig is recorded
    // for kConfig.
    const AttribWords& config = m_clientVersion >= 3 ? kEs3WindowConfig : kRgba8WindowConfig;
    Egl(m_egl.GetDisplay(kDisplay, 0));
    Egl(m_egl.Initialize(kDisplay));
    Egl(m_egl.BindAPI(EGL_OPENGL_ES_API));
    Egl(m_egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x77, u32(kWidth), u32(kHeight)}, {}, config));
    Egl(m_egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, m_clientVersion, EGL_NONE},
                            config));
    Egl(m_egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
    Gl<CEs2_glViewport_v1>(0, 0, kWidth, kHeight);
  }

  // The shaders of these sources linked into kProgram, aPos bound to kPos
  // and the other attributes as given, and in use; uOffset and uColour
  // located.
  struct SBinding {
    u32 index;
    const char* name;
  };
  void Program(const char* vertexSource, const char* fragmentSource, const std::vector<SBinding>& bindings = {}) {
    Shader(kVertexShader, GL_VERTEX_SHADER, vertexSource);
    Shader(kFragmentShader, GL_FRAGMENT_SHADER, fragmentSource);
    Gl<CEs2_glCreateProgram_v1>(kProgram);
    Gl<CEs2_glAttachShader_v1>(kProgram, kVertexShader);
    Gl<CEs2_glAttachShader_v1>(kProgram, kFragmentShader);
    // Attribute bindings take effect at the next link, so all of them are recorded before
    // glLinkProgram.
    Gl<CEs2_glBindAttribLocation_v1>(kProgram, kPos, "aPos");
    for (const SBinding& b : bindings) Gl<CEs2_glBindAttribLocation_v1>(kProgram, b.index, b.name);
    Gl<CEs2_glLinkProgram_v1>(kProgram);
    Gl<CEs2_glUseProgram_v1>(kProgram);
    // Locations are known only after the link. Both names are queried for every program, even one
    // without uColour; scenes with such a program never call Colour.
    Location(kOffsetLocation, "uOffset");
    Location(kColourLocation, "uColour");
  }
  void Shader(u32 shader, GLenum type, const char* source) {
    Gl<CEs2_glCreateShader_v1>(shader, type);
    // Addresses are spaced by shader: shader 1 has its string array at 0x4200 and text at 0x4300,
    // shader 2 at 0x4400 and 0x4500.
    Record(Es2Id::glShaderSource,
           Es2ShaderSource(shader, 1, 0x4000 + shader * 0x200, {{0x4100 + shader * 0x200, source}}, {}).Payload());
    Gl<CEs2_glCompileShader_v1>(shader);
  }
  void Location(i32 recorded, const char* name) { Gl<CEs2_glGetUniformLocation_v1>(recorded, kProgram, name); }
  void Colour(float r, float g, float b) { Gl<CEs2_glUniform4f_v1>(kColourLocation, r, g, b, 1.0f); }
  void ClearColour(float r, float g, float b) { Gl<CEs2_glClearColor_v1>(r, g, b, 1.0f); }
  void Clear() { Gl<CEs2_glClear_v1>(GL_COLOR_BUFFER_BIT); }

  // EGL up, the flat-colour program with uColour of this colour, and the
  // quad's client array.
  void ColourQuad(float r, float g, float b) {
    // Colour sets a uniform of the program in use, so Program has to come before it, and both need
    // the context that BringUp makes current.
    BringUp();
    Program(kQuadVertexSource, kColourFragmentSource);
    Colour(r, g, b);
    ClientQuadArray();
  }
  // The quad's client array at kPos, enabled.
  void ClientQuadArray() {
    Gl<CEs2_glEnableVertexAttribArray_v1>(kPos);
    // The address counts as client memory only while no array buffer is bound, so callers must not
    // leave one bound.
    Gl<CEs2_glVertexAttribPointer_v1>(kPos, 2, GL_FLOAT, 0, 0, kQuadAddress);
  }
  // Frame f's quad: moved right frame by frame, at height y.
  void Offset(int frame, float y) { Gl<CEs2_glUniform2f_v1>(kOffsetLocation, -0.6f + 0.3f * float(frame), y); }
  // Frame f's quad, at height 0.
  void DrawFrameQuad(int frame) {
    // The centre is at -0.6 in frame 0 and 0.6 in frame 4. By frame 7 it is at 1.5, and the quad
    // with its half-size of 0.25 is wholly outside the window.
    Offset(frame, 0);
    DrawClientQuad();
  }
  // The quad's corners as a strip, or as lines: its bottom and top edges.
  void DrawClientQuad(GLenum mode = GL_TRIANGLE_STRIP) {
    // From version 14 the block also stores its attribute index, so the layout follows the version
    // the trace was created with.
    const bool kinds = m_egl.Version() >= 14;
    const SEs2DrawBlock block{kQuadAddress, BytesOf<float>(kQuad), int(kPos)};
    Record(Es2Id::glDrawArrays, Es2DrawArrays(mode, 0, 4, {block}, kinds).Payload());
  }
  // A buffer bound to target and given these bytes.
  void Buffer(GLenum target, u32 buffer, const std::vector<u8>& bytes) {
    // The buffer stays bound afterwards; the vertex-array scenes rely on this.
    Gl<CEs2_glBindBuffer_v1>(target, buffer);
    Gl<CEs2_glBufferData_v1>(target, i64(bytes.size()), bytes, GL_STATIC_DRAW);
  }
  // Frame f's quad, its corners in the bound array buffer and its indices in
  // the bound element buffer.
  void DrawBufferQuad(int frame) {
    Offset(frame, 0);
    // Null index pointer, offset 0 and no blocks: vertices and indices are both read from buffer
    // objects.
    Record(Es2Id::glDrawElements,
           Es2DrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, 0, {}, 0, {}, true).Payload());
  }
  void Swap(int frame) { Egl(m_egl.SwapBuffers(kDisplay, kSurface, u32(frame + 1))); }

  // Frames that each clear, draw with draw(f) and swap; then the file.
  template <class Draw>
  bool Frames(const std::string& path, int frames, Draw&& draw) {
    // With zero frames the file holds only the set-up calls.
    for (int f = 0; f < frames; ++f) {
      Clear();
      draw(f);
      Swap(f);
    }
    return Write(path);
  }

  bool Write(const std::string& path) const { return m_trace.WriteFile(path); }

 private:
  // Static because it runs while m_trace, the first member, is being initialised.
  static TraceHeader Header(u32 version) {
    TraceHeader header;
    header.version = version;
    header.typeSizes = Host64TypeSizes();
    return header;
  }

  TraceWriter m_trace;
  EglRecordBuilder m_egl;
  int m_clientVersion;
  // Number of calls recorded so far, and so the 1-based number of the last one.
  u32 m_calls = 0;
};

}  // namespace

// The background stays blue only if the disabled calls are skipped. Set-up takes 25 calls and a
// frame five, so the disabled ones are 26, 31, 36 and so on.
bool WriteDisabledCallScene(const std::string& path, int frames) {
  CScene scene;
  scene.ColourQuad(0, 1, 0);
  scene.ClearColour(0, 0, 1);
  // Written out instead of using Frames, which clears before it calls draw; here the disabled
  // colour has to come before the clear.
  for (int f = 0; f < frames; ++f) {
    scene.ClearColour(1, 0, 0);
    scene.DisableLastCall();
    scene.Clear();
    scene.DrawFrameQuad(f);
    scene.Swap(f);
  }
  return scene.Write(path);
}

bool WriteDefaultFramebufferScene(const std::string& path, int frames) {
  constexpr u32 kRenderbuffer = 8, kFramebuffer = 9, kWindowMark = 0xFFFFFFFF;
  CScene scene;
  scene.ColourQuad(0, 1, 0);
  scene.Gl<CEs2_glGenRenderbuffers_v1>(1, std::vector<u32>{kRenderbuffer});
  scene.Gl<CEs2_glBindRenderbuffer_v1>(GL_RENDERBUFFER, kRenderbuffer);
  scene.Gl<CEs2_glRenderbufferStorage_v1>(GL_RENDERBUFFER, GL_RGBA4, 16, 16);
  scene.Gl<CEs2_glGenFramebuffers_v1>(1, std::vector<u32>{kFramebuffer});
  // Left bound on entering the loop, so the first clear of each frame, the red one, goes to the
  // renderbuffer.
  scene.Gl<CEs2_glBindFramebuffer_v1>(GL_FRAMEBUFFER, kFramebuffer);
  scene.Gl<CEs2_glFramebufferRenderbuffer_v1>(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kRenderbuffer);
  for (int f = 0; f < frames; ++f) {
    scene.ClearColour(1, 0, 0);
    scene.Clear();
    // The blue clear and the quad belong to this binding; red showing behind the quad would mean
    // that the two targets were mixed up.
    scene.Gl<CEs2_glBindFramebuffer_v1>(GL_FRAMEBUFFER, kWindowMark);
    scene.ClearColour(0, 0, 1);
    scene.Clear();
    scene.DrawFrameQuad(f);
    // Restores the binding the next frame starts from, so the swap is recorded with the
    // framebuffer object bound.
    scene.Gl<CEs2_glBindFramebuffer_v1>(GL_FRAMEBUFFER, kFramebuffer);
    scene.Swap(f);
  }
  return scene.Write(path);
}

bool WriteBlendAndLineScene(const std::string& path, int frames) {
  CScene scene;
  scene.ColourQuad(0, 1, 0);
  scene.ClearColour(1, 1, 1);
  scene.Gl<CEs2_glEnable_v1>(GL_BLEND);
  scene.Gl<CEs2_glBlendFunc_v1>(GL_ONE, GL_ONE);
  // Reverse subtract with both factors one gives destination minus source: white (1, 1, 1) less
  // green (0, 1, 0) leaves magenta (1, 0, 1). The clear itself is not blended.
  scene.Gl<CEs2_glBlendEquation_v1>(GL_FUNC_REVERSE_SUBTRACT);
  scene.Gl<CEs2_glLineWidth_v1>(5.0f);
  return scene.Frames(path, frames, [&](int f) {
    scene.DrawFrameQuad(f);
    // The lines go below the quad, their centres at -0.6 - 0.25 = -0.85 and -0.6 + 0.25 = -0.35.
    scene.Offset(f, -0.6f);
    scene.DrawClientQuad(GL_LINES);
  });
}

bool WriteConstantAttribScene(const std::string& path, int frames) {
  constexpr u32 kColour = 1, kTint = 2;
  CScene scene;
  scene.BringUp();
  // A constant attribute value belongs to the context and its index, not to a program, so it can
  // be set before the program exists. The arrays at indices 1 and 2 are never enabled, so the
  // draws read these constants.
  scene.Gl<CEs2_glVertexAttrib4f_v1>(kColour, 1.0f, 0.0f, 0.0f, 1.0f);
  // Without the explicit bindings the linker would choose the indices, and the constants at 1 and
  // 2 might feed other attributes.
  scene.Program(kConstantsVertexSource, kVaryingFragmentSource, {{kColour, "aColour"}, {kTint, "aTint"}});
  scene.Gl<CEs2_glVertexAttrib4f_v1>(kTint, 0.0f, 0.0f, 1.0f, 1.0f);
  // Linking again resets the uniforms but leaves the constants alone, and uOffset is set anew in
  // every frame. The quad is (1, 0.5, 1); a lost constant falls back to the default (0, 0, 0, 1)
  // and drops red or blue to 0.
  scene.Gl<CEs2_glLinkProgram_v1>(kProgram);
  scene.ClientQuadArray();
  scene.ClearColour(0.2f, 0.2f, 0.2f);
  return scene.Frames(path, frames, [&](int f) { scene.DrawFrameQuad(f); });
}

namespace {

// The vertex-array scenes: ES 3.0 calls on an ES 3.0 context, or the OES
// ones on an ES 2.0 context.
bool WriteVertexArrayScene(const std::string& path, int frames, bool oes) {
  constexpr u32 kVertexArray = 4, kVertices = 6, kIndices = 7;
  CScene scene(oes ? 2 : 3);
  const auto bind = [&](u32 array) {
    if (oes) {
      scene.Gl<CExt_glBindVertexArrayOES_v1>(array);
    } else {
      scene.Gl<CEs3_glBindVertexArray_v1>(array);
    }
  };
  scene.BringUp();
  scene.Program(kQuadVertexSource, kColourFragmentSource);
  scene.Colour(1, 0.5f, 0);
  // The array buffer binding is not part of a vertex array, so kVertices is still bound when the
  // pointer below is set.
  scene.Buffer(GL_ARRAY_BUFFER, kVertices, BytesOf<float>(kQuad));
  if (oes) {
    scene.Gl<CExt_glGenVertexArraysOES_v1>(1, std::vector<u32>{kVertexArray});
  } else {
    scene.Gl<CEs3_glGenVertexArrays_v1>(1, std::vector<u32>{kVertexArray});
  }
  bind(kVertexArray);
  // Pointer 0 is an offset into kVertices, and the vertex array remembers that buffer.
  scene.Gl<CEs2_glVertexAttribPointer_v1>(kPos, 2, GL_FLOAT, 0, 0, 0);
  scene.Gl<CEs2_glEnableVertexAttribArray_v1>(kPos);
  // The element buffer binding is vertex array state, so this must happen while kVertexArray is
  // bound.
  scene.Buffer(GL_ELEMENT_ARRAY_BUFFER, kIndices, BytesOf<u16>({0, 1, 2, 3}));
  bind(0);
  scene.ClearColour(0.1f, 0.3f, 0.1f);
  return scene.Frames(path, frames, [&](int f) {
    // This one bind brings back the pointer, the enabled flag and the index buffer; no frame sets
    // them again.
    bind(kVertexArray);
    scene.DrawBufferQuad(f);
    bind(0);
  });
}

}  // namespace

bool WriteArrayBufferScene(const std::string& path, int frames) { return WriteVertexArrayScene(path, frames, false); }
bool WriteOesVertexArrayScene(const std::string& path, int frames) { return WriteVertexArrayScene(path, frames, true); }

bool WriteDetachedShadersScene(const std::string& path, int frames) {
  CScene scene;
  scene.ColourQuad(0, 1, 1);
  for (u32 shader : {kVertexShader, kFragmentShader}) {
    // Detached first, because deleting an attached shader only flags it for deletion. The linked
    // program keeps its executable, so the frames still draw in cyan.
    scene.Gl<CEs2_glDetachShader_v1>(kProgram, shader);
    scene.Gl<CEs2_glDeleteShader_v1>(shader);
  }
  scene.ClearColour(0.3f, 0, 0.3f);
  return scene.Frames(path, frames, [&](int f) { scene.DrawFrameQuad(f); });
}

bool WriteTextureStorageScene(const std::string& path, int frames) {
  constexpr u32 kPlane = 5, kLayers = 6;
  CScene scene(3);
  scene.BringUp();
  scene.Program(kTexturesVertexSource, kTexturesFragmentSource);
  scene.Location(kPlaneLocation, "uPlane");
  scene.Location(kLayersLocation, "uLayers");
  scene.Location(kLayerLocation, "uLayer");
  // Two sampler types may not use the same unit in one draw, so the array sampler moves to unit 1.
  scene.Gl<CEs2_glUniform1i_v1>(kLayersLocation, 1);
  scene.ClientQuadArray();
  const auto nearest = [&](GLenum target) {
    for (GLenum pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
      scene.Gl<CEs2_glTexParameteri_v1>(target, pname, GL_NEAREST);
  };
  // Level 0 red on the left, blue on the right; level 1 green.
  scene.Gl<CEs2_glBindTexture_v1>(GL_TEXTURE_2D, kPlane);
  // Allocates levels of 4x4 and 2x2 with a fixed format and size; from here on the texels can only
  // be filled by sub-image calls.
  scene.Gl<CEs3_glTexStorage2D_v1>(GL_TEXTURE_2D, 2, GL_RGBA8, 4, 4);
  const auto sub = [&](i32 level, i32 x, i32 width, i32 height, std::array<u8, 4> rgba) {
    scene.Gl<CEs2_glTexSubImage2D_v1>(GL_TEXTURE_2D, level, x, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                                      Pixels(width * height, rgba), 4);
  };
  sub(0, 0, 2, 4, {255, 0, 0, 255});
  sub(0, 2, 2, 4, {0, 0, 255, 255});
  sub(1, 0, 2, 2, {0, 255, 0, 255});
  // GL_NEAREST samples level 0 alone, so the green of level 1 should never appear on the quad.
  nearest(GL_TEXTURE_2D);
  scene.Gl<CEs2_glActiveTexture_v1>(GL_TEXTURE1);
  scene.Gl<CEs2_glBindTexture_v1>(GL_TEXTURE_2D_ARRAY, kLayers);
  scene.Gl<CEs3_glTexStorage3D_v1>(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, 2, 2, 2);
  // The z offset 1 with depth 1 fills the second layer only, the one that uLayer = 1 selects.
  scene.Gl<CEs3_glTexSubImage3D_v1>(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 1, 2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                    Pixels(4, {255, 255, 0, 255}));
  nearest(GL_TEXTURE_2D_ARRAY);
  // Unit 1 keeps the array texture while unit 0 becomes active again with the 2D one.
  scene.Gl<CEs2_glActiveTexture_v1>(GL_TEXTURE0);
  scene.ClearColour(0.2f, 0.2f, 0.2f);
  return scene.Frames(path, frames, [&](int f) {
    // A negative layer selects the 2D texture for the quad at height 0; layer 1 then gives the
    // yellow quad below it.
    scene.Gl<CEs2_glUniform1f_v1>(kLayerLocation, -1.0f);
    scene.DrawFrameQuad(f);
    scene.Gl<CEs2_glUniform1f_v1>(kLayerLocation, 1.0f);
    scene.Offset(f, -0.6f);
    scene.DrawClientQuad();
  });
}

bool WriteGeneratedMipmapScene(const std::string& path, int frames) {
  constexpr u32 kTexture = 5;
  CScene scene;
  scene.BringUp();
  scene.Program(kRepeatVertexSource, kTextureFragmentSource);
  scene.Location(kRepeatLocation, "uRepeat");
  scene.ClientQuadArray();
  const auto image = [&](i32 level, i32 side, std::array<u8, 4> rgba) {
    scene.Gl<CEs2_glTexImage2D_v1>(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                   Pixels(side * side, rgba), 4);
  };
  scene.Gl<CEs2_glBindTexture_v1>(GL_TEXTURE_2D, kTexture);
  image(0, 8, {255, 0, 0, 255});
  scene.Gl<CEs2_glTexParameteri_v1>(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  scene.Gl<CEs2_glTexParameteri_v1>(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Fills levels 1 to 3 from the red level 0. It must run before the two uploads that follow, or
  // it would overwrite the green level and spread blue.
  scene.Gl<CEs2_glGenerateMipmap_v1>(GL_TEXTURE_2D);
  image(1, 4, {0, 255, 0, 255});
  // Changing level 0 does not regenerate the rest: level 0 is now blue, level 1 green and levels 2
  // and 3 still red.
  scene.Gl<CEs2_glTexSubImage2D_v1>(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE,
                                    Pixels(64, {0, 0, 255, 255}), 4);
  scene.ClearColour(0.2f, 0.2f, 0.2f);
  return scene.Frames(path, frames, [&](int f) {
    // The quad is 24 x 16 pixels. Over its height, repeat 1 puts 8 texels on 16 pixels and samples
    // level 0; repeat 4 gives 32 / 16 = 2 texels per pixel, level 1; repeat 8 gives 4, level 2.
    // The rows are blue, green and red from the top.
    const float rows[] = {0.6f, 0.0f, -0.6f}, repeats[] = {1, 4, 8};
    for (int level = 0; level < 3; ++level) {
      scene.Gl<CEs2_glUniform1f_v1>(kRepeatLocation, repeats[level]);
      scene.Offset(f, rows[level]);
      scene.DrawClientQuad();
    }
  });
}

bool WriteVersion8Scene(const std::string& path, int frames) {
  // Version 8 is below 14, so the draw blocks are written without an attribute index.
  CScene scene(2, 8);
  scene.ColourQuad(1, 1, 0);
  scene.ClearColour(0, 0, 1);
  return scene.Frames(path, frames, [&](int f) { scene.DrawFrameQuad(f); });
}

}  // namespace qv::test
