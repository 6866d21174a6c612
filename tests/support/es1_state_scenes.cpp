/*
 * Generates one trace per scene kind through a single class: the set-up switch records the state
 * under test, and a shared frame routine draws the same moving quad for whichever kind was chosen.
 * Set-up leaves the default framebuffer and vertex array bound, so a frame has to bind the object
 * it needs by itself. Core calls and OES extension calls go through the same helper but start from
 * different payloads. State that set-up records and frames do not repeat has to survive for later
 * frames to look right.
 */
#include "support/es1_state_scenes.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <vector>

#include "ext/ext_call.h"
#include "ext/ext_calls.h"
#include "support/es1_window_trace.h"

namespace qv::test {
namespace {

// Recorded names the live library will not hand out first.
constexpr u32 kTexture = 5, kFramebuffer = 7, kRenderbuffer = 8, kVertexArray = 3;
// Edge length shared by the texture, the depth renderbuffer and the off-screen viewport; OES
// framebuffers need attachments of equal size to be complete.
constexpr int kTarget = 16;
constexpr u64 kVertexAddress = 0x7000, kUvAddress = 0x7200;

// Records one scene into its own window trace; made as a temporary, built once and dropped.
class CScene {
 public:
  CScene(EEs1StateScene scene, int frames) : m_scene(scene), m_frames(frames) {}

  // The modelview is selected and reset before SetUp because the clip plane scene translates it,
  // and the frames' matrix calls rely on that mode staying selected.
  Bytes Build() {
    m_trace.Begin();
    Enum(Es1Id::glMatrixMode, GL_MODELVIEW);
    Gl(Es1Id::glLoadIdentity, Payload());
    SetUp();
    for (int f = 0; f < m_frames; ++f) Frame(f);
    return m_trace.Build();
  }

 private:
  static constexpr int kWidth = Es1WindowTrace::kWidth, kHeight = Es1WindowTrace::kHeight;

  static RecordWriter Payload() { return Es1WindowTrace::Gl(); }
  // Extension records carry an API byte straight after the GL error, so an ExtId call must start
  // from this payload and an Es1Id call from the plain one.
  static RecordWriter ExtPayload() { return Payload().Scalar(kEsGLubyte, CExtCall::kEs1Api); }

  void Gl(FamilyCallId auto id, const RecordWriter& w) { m_trace.Add(id, w); }
  void Enum(Es1Id id, u32 value) { Gl(id, Payload().Scalar(kEsGLenum, value)); }
  void Names(Es1Id id, u32 name) { Gl(id, Payload().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {name})); }
  // The element type is the caller's choice because the scenes record framebuffer and renderbuffer
  // names as kEsGLuint but vertex array names as kEsGLenum.
  void ExtNames(ExtId id, int esType, u32 name) {
    Gl(id, ExtPayload().SignedScalar(kEsGLsizei, 1).Array(0x5000, esType, 1, {name}));
  }

  void Viewport(i32 width, i32 height) {
    Gl(Es1Id::glViewport, Payload().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
                              .SignedScalar(kEsGLsizei, width).SignedScalar(kEsGLsizei, height));
  }
  void ClearColor(float r, float g, float b) {
    Gl(Es1Id::glClearColor,
       Payload().Float(kEsGLclampf, r).Float(kEsGLclampf, g).Float(kEsGLclampf, b).Float(kEsGLclampf, 1));
  }
  // The same grey that the window trace sets at its start; the framebuffer scene needs it again
  // after clearing to another colour.
  void Grey() { ClearColor(0.2f, 0.2f, 0.2f); }
  void TexParameter(u32 pname, i32 value) {
    Gl(Es1Id::glTexParameteri,
       Payload().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, value));
  }
  // Leaves the texture bound and texturing enabled for the frames. Empty texels are recorded with
  // a null pointer, which allocates storage without contents.
  void Texture(i32 size, const std::vector<u8>& texels, i32 minFilter) {
    Names(Es1Id::glGenTextures, kTexture);
    Gl(Es1Id::glBindTexture, Payload().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture));
    TexParameter(GL_TEXTURE_MIN_FILTER, minFilter);
    TexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Has to precede the upload: GL builds the further levels when level 0 is specified while this
    // parameter is on.
    if (m_scene == EEs1StateScene::kGenerateMipmap) TexParameter(GL_GENERATE_MIPMAP, GL_TRUE);
    Gl(Es1Id::glTexImage2D, Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                          texels.empty() ? 0 : 0x8000, texels, 4));
    Enum(Es1Id::glEnable, GL_TEXTURE_2D);
  }
  void BindFramebuffer(u32 name) {
    Gl(ExtId::glBindFramebufferOES, ExtPayload().Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLuint, name));
  }
  void BindVertexArray(u32 name) { Gl(ExtId::glBindVertexArrayOES, ExtPayload().Scalar(kEsGLuint, name)); }

  void SetUp() {
    switch (m_scene) {
      case EEs1StateScene::kFramebuffer:
        // No texels are needed, as the frames fill this texture by clearing the framebuffer it is
        // attached to.
        Texture(kTarget, {}, GL_NEAREST);
        ExtNames(ExtId::glGenFramebuffersOES, kEsGLuint, kFramebuffer);
        BindFramebuffer(kFramebuffer);
        Gl(ExtId::glFramebufferTexture2DOES,
            ExtPayload().Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0_OES)
                .Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture).SignedScalar(kEsGLint, 0));
        ExtNames(ExtId::glGenRenderbuffersOES, kEsGLuint, kRenderbuffer);
        Gl(ExtId::glBindRenderbufferOES,
            ExtPayload().Scalar(kEsGLenum, GL_RENDERBUFFER_OES).Scalar(kEsGLuint, kRenderbuffer));
        Gl(ExtId::glRenderbufferStorageOES,
            ExtPayload().Scalar(kEsGLenum, GL_RENDERBUFFER_OES).Scalar(kEsGLenum, GL_DEPTH_COMPONENT16_OES)
                .SignedScalar(kEsGLsizei, kTarget).SignedScalar(kEsGLsizei, kTarget));
        Gl(ExtId::glFramebufferRenderbufferOES,
            ExtPayload().Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLenum, GL_DEPTH_ATTACHMENT_OES)
                .Scalar(kEsGLenum, GL_RENDERBUFFER_OES).Scalar(kEsGLuint, kRenderbuffer));
        break;
      case EEs1StateScene::kVertexArray:
        ExtNames(ExtId::glGenVertexArraysOES, kEsGLenum, kVertexArray);
        // Bound before the client array calls below, so that they are stored in this vertex array
        // and not in the default one.
        BindVertexArray(kVertexArray);
        break;
      case EEs1StateScene::kGenerateMipmap:
        // The quad covers 64 x 72 pixels of the 160 x 120 window, so this 2 x 2 texture is
        // magnified and level 0 is what shows. The generated level still matters: under a
        // mipmapped filter the texture is incomplete without it, and GL then draws as if texturing
        // were off.
        Texture(2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}, GL_NEAREST_MIPMAP_NEAREST);
        break;
      case EEs1StateScene::kSubImage:
        Texture(2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, GL_NEAREST);
        // Offset (1, 0) and size 1 x 2 select the right column. A row of one RGBA texel is 4
        // bytes, so the alignment of 4 adds no padding to the 8 bytes given.
        Gl(Es1Id::glTexSubImage2D,
           Payload().Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 1)
               .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 2)
               .Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
               .DataBlock(0x8100, {0, 255, 0, 255, 0, 255, 0, 255}).SignedScalar(kEsGLint, 4));
        break;
      case EEs1StateScene::kClipPlane:
        // Eye space keeps x >= -0.5: the plane x >= 0 given half a unit to
        // the left.
        Gl(Es1Id::glTranslatef, Payload().Float(kEsGLfloat, -0.5f).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0));
        // GL fixes the plane in eye space with the modelview of this call, so the frames'
        // glLoadIdentity does not move it. In frame 1 the quad spans x -0.9 to -0.1 and loses its
        // part left of -0.5; in frame 3, at -0.4 to 0.4, it is whole.
        Gl(Es1Id::glClipPlanef,
           Payload().Scalar(kEsGLenum, GL_CLIP_PLANE0).FloatBlock(0x5100, {1, 0, 0, 0}));
        Enum(Es1Id::glEnable, GL_CLIP_PLANE0);
        break;
    }
    for (u32 array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY}) Enum(Es1Id::glEnableClientState, array);
    for (auto [id, address] : {std::pair{Es1Id::glVertexPointer, kVertexAddress},
                               std::pair{Es1Id::glTexCoordPointer, kUvAddress}}) {
      Gl(id, Payload().SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0)
                 .Pointer(address));
    }
    // Unbinding here and below means that a frame which fails to bind its object draws without it.
    if (m_scene == EEs1StateScene::kVertexArray) BindVertexArray(0);
    if (m_scene == EEs1StateScene::kFramebuffer) BindFramebuffer(0);
  }

  void Frame(int f) {
    const float step = static_cast<float>(f);
    if (m_scene == EEs1StateScene::kFramebuffer) {
      BindFramebuffer(kFramebuffer);
      Viewport(kTarget, kTarget);
      // Green grows by 0.25 a frame, from red at f = 0 to yellow at f = 4; GL clamps larger
      // values, so later frames stay yellow.
      ClearColor(1, 0.25f * step, 0);
      Gl(Es1Id::glClear, Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
      BindFramebuffer(0);
      // Viewport and clear colour belong to the context, not to the framebuffer, so both must be
      // put back before the window is drawn.
      Viewport(kWidth, kHeight);
      Grey();
    }
    if (m_scene == EEs1StateScene::kVertexArray) BindVertexArray(kVertexArray);
    Gl(Es1Id::glClear, Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    Gl(Es1Id::glLoadIdentity, Payload());
    Gl(Es1Id::glTranslatef, Payload().Float(kEsGLfloat, -0.5f + 0.25f * step).Float(kEsGLfloat, 0)
                                .Float(kEsGLfloat, 0));
    const std::vector<u8> quad = BytesOf<float>({-0.4f, -0.6f, 0.4f, -0.6f, -0.4f, 0.6f, 0.4f, 0.6f});
    const std::vector<u8> uv = BytesOf<float>({0, 0, 1, 0, 0, 1, 1, 1});
    // The texture coordinates are recorded for untextured scenes too, since SetUp enables both
    // arrays whatever the scene.
    Gl(Es1Id::glDrawArrays,
       Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{kVertexAddress, quad, 2}, {kUvAddress, uv, 6}}, true));
    if (m_scene == EEs1StateScene::kVertexArray) BindVertexArray(0);
    m_trace.Swap(static_cast<u32>(f + 1));
  }

  EEs1StateScene m_scene;
  int m_frames;
  Es1WindowTrace m_trace;
};

}  // namespace

Bytes BuildEs1StateScene(EEs1StateScene scene, int frames) { return CScene(scene, frames).Build(); }

bool WriteEs1StateScene(const std::string& path, EEs1StateScene scene, int frames) {
  return TraceWriter::WriteBytes(path, BuildEs1StateScene(scene, frames));
}

}  // namespace qv::test
