/*
 * Assembles the sample trace in memory as a run of call records; no EGL or GL function is called
 * here. BuildEs2SampleTrace owns the TraceWriter and drives SceneWriter, which turns scene steps
 * into payloads and appends them, so statement order is recorded call order. Set-up comes first,
 * then one group of records per frame ending in a swap, then the optional teardown. Bindings and
 * vertex pointers carry over between records, so moving a step can change what a later draw reads.
 */
#include "support/es2_sample_scene.h"

#include <GLES2/gl2.h>
// The ES 3.x names of the hostile records, which Mesa's ES 2.0 context reads.
#include <GLES3/gl32.h>

#include <vector>

#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"

namespace qv::test {
namespace {

// Recorded handles and names of the scene (the recording driver's values).
constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
// Shaders and programs share one GL namespace, so these take 1, 2 and 3; textures and buffers have
// namespaces of their own, so both can be 1.
constexpr u32 kVertexShader = 1, kFragmentShader = 2, kProgram = 3, kTexture = 1, kBuffer = 1;
// The location queries record these as results, and the later pointer, draw and uniform records
// must repeat the same values.
constexpr i32 kPosLocation = 3, kUvLocation = 5, kSamplerLocation = 7, kTintLocation = 9;
// Differ from kBuffer and kTexture, so the uploads in Hostile leave the scene's own objects
// untouched. No glGen record introduces them; in ES 2.0 the first bind creates the object.
constexpr u32 kHostileBuffer = 40, kHostileTexture = 41;
// Client addresses of the recording: only ever compared and replaced.
constexpr u64 kLeftUvAddress = 0x7000, kRightPosAddress = 0x7100, kRightUvAddress = 0x7200;

constexpr const char* kVertexSource =
    "attribute vec2 aPos;\n"
    "attribute vec2 aUV;\n"
    "varying vec2 vUV;\n"
    "void main() { vUV = aUV; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
// Texel times tint: a white tint shows the texture unchanged, and a white texel shows the tint
// itself.
constexpr const char* kFragmentSource =
    "precision mediump float;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec4 uTint;\n"
    "varying vec2 vUV;\n"
    "void main() { gl_FragColor = texture2D(uTex, vUV) * uTint; }\n";
// Reads a varying the vertex shader does not write: compiles, fails to link.
constexpr const char* kUnlinkableFragmentSource =
    "precision mediump float;\n"
    "varying vec4 vMissing;\n"
    "void main() { gl_FragColor = vMissing; }\n";

// Appends records to a TraceWriter that it only references, so the writer must outlive it.
class SceneWriter {
 public:
  explicit SceneWriter(TraceWriter& trace) : m_trace(trace) {}

  void Add(const SEglRecord& record) { m_trace.Record(record.id, record.payload); }
  void Add(Es2Id id, const RecordWriter& w) { m_trace.Record(id, w.Payload()); }
  // A fresh ES 2.0 payload with no recorded error.
  static RecordWriter Gl() { return Es2Payload(); }

  void Enum1(Es2Id id, u32 a) { Add(id, Gl().Scalar(kEsGLenum, a)); }
  void Uint1(Es2Id id, u32 a) { Add(id, Gl().Scalar(kEsGLuint, a)); }
  // Records a list of exactly one name; 0x5000 is the recorded client address of the array.
  void NameList(Es2Id id, u32 name) {
    Add(id, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {name}));
  }
  // The recorded result goes in first, ahead of the call's own arguments.
  void Location(Es2Id id, i32 ret, u32 program, const char* name) {
    Add(id, Gl().SignedScalar(kEsGLint, ret).Scalar(kEsGLuint, program).String(0x6000, name));
  }
  // Two floats per vertex, not normalised, stride 0, so vertices lie 8 bytes apart. The pointer is
  // a byte offset while an array buffer is bound and a client address otherwise.
  void AttribPointer(i32 index, u64 pointer) {
    Add(Es2Id::glVertexAttribPointer, Gl().Scalar(kEsGLuint, static_cast<u32>(index))
                  .SignedScalar(kEsGLint, 2)
                  .Scalar(kEsGLenum, GL_FLOAT)
                  .Scalar(kEsGLboolean, 0)
                  .SignedScalar(kEsGLsizei, 0)
                  .Pointer(pointer));
  }
  void PixelStore(u32 pname, i32 value) {
    Add(Es2Id::glPixelStorei, Gl().Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, value));
  }
  // The records of SSampleOptions::hostileRecords. They leave the scene's
  // bindings and unpack state as they found them.
  void Hostile(bool withKinds) {
    // Three vertices of two floats: 24 bytes.
    const std::vector<u8> three = BytesOf<float>({0, 0, 1, 0, 0, 1});
    const std::vector<SEs2DrawBlock> blocks = {{kLeftUvAddress, three, kPosLocation},
                                               {kLeftUvAddress, three, kUvLocation}};
    Add(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, -4, 3, blocks, withKinds, Host64TypeSizes()));
    Add(Es2Id::glDrawArrays, Es2DrawArrays(GL_POINTS, 0, 0x7FFFFFFF, {}, withKinds, Host64TypeSizes()));
    Add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER).Scalar(kEsGLuint, kHostileBuffer));
    // The bytes are the little-endian shorts 0, 1 and 9. With 8 bytes per vertex, index 9 starts
    // at byte 72 of a 24-byte block.
    Add(Es2Id::glBufferData, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 6)
                  .DataBlock(0x9000, {0, 0, 1, 0, 9, 0}).Scalar(kEsGLenum, GL_STATIC_DRAW));
    // No index block and offset 0: the indices come from the element buffer bound above.
    Add(Es2Id::glDrawElements,
        Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, blocks, withKinds, Host64TypeSizes()));
    Add(Es2Id::glDrawElements, Es2DrawElements(GL_TRIANGLES, 0x7FFFFFFF, GL_UNSIGNED_SHORT, 0, {}, 0, {}, withKinds,
                              Host64TypeSizes()));
    // The right quad's draw passes a client address for its indices; with an element buffer still
    // bound, GL would take that address as an offset into it.
    Add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER).Scalar(kEsGLuint, 0));
    Add(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kHostileTexture));
    // With 4-byte pixels a row becomes 32 bytes. Skipping one row and two pixels starts the read
    // at 32 + 8 = 40, and the second 16-byte row ends at 40 + 32 + 16 = 88, while the record below
    // holds 32 bytes.
    PixelStore(GL_UNPACK_ROW_LENGTH, 8);
    PixelStore(GL_UNPACK_SKIP_ROWS, 1);
    PixelStore(GL_UNPACK_SKIP_PIXELS, 2);
    Add(Es2Id::glTexImage2D, Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x8000,
                            std::vector<u8>(32, 7), 4));
    for (u32 pname : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS}) PixelStore(pname, 0);
    // 1 << 25 is a width of 33554432, with a null pixel pointer and no bytes.
    Add(Es2Id::glTexImage2D,
        Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1 << 25, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {}, 4));
    // A border colour has four components; this array records one.
    Add(Es2Id::glTexParameterfv, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, GL_TEXTURE_BORDER_COLOR)
                  .FloatArray(0x7000, 1, {1}));
    // The scene binds its texture once, before the frame loop, so without this both quads would
    // sample kHostileTexture.
    Add(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture));
    // The work group size is three integers, but the recorded array has room for one.
    Add(Es2Id::glGetProgramiv, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLenum, GL_COMPUTE_WORK_GROUP_SIZE)
                  .Array(0x7000, kEsGLint, 1, {0}));
  }
  void Tint(float r, float g, float b) {
    Add(Es2Id::glUniform4f, Gl().SignedScalar(kEsGLint, kTintLocation)
                  .Float(kEsGLfloat, r)
                  .Float(kEsGLfloat, g)
                  .Float(kEsGLfloat, b)
                  .Float(kEsGLfloat, 1.0f));
  }

 private:
  TraceWriter& m_trace;
};

}  // namespace

// The cast keeps the index in 0 to 3 even for a negative frame: frame 5 gives 5 % 4 = 1, green,
// and frame -1 wraps to 4294967295, whose remainder 3 is yellow.
SampleColour SampleTint(int frame) {
  static constexpr SampleColour kTints[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  return kTints[static_cast<unsigned>(frame) % 4];
}

// Maps -1..1 onto 0..size and truncates. In a 320 x 240 window, (-0.5, 0) gives {80, 120}; a
// coordinate of 1 gives the size itself, one past the last pixel.
std::array<int, 2> SamplePixel(float x, float y, int width, int height) {
  return {static_cast<int>((x + 1.0f) * 0.5f * static_cast<float>(width)),
          static_cast<int>((y + 1.0f) * 0.5f * static_cast<float>(height))};
}

Bytes BuildEs2SampleTrace(const SSampleOptions& options) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  header.version = options.traceVersion;
  TraceWriter trace(header);
  SceneWriter s(trace);
  EglRecordBuilder egl(options.traceVersion, Host64TypeSizes());
  // The draw layout has to match header.version, so this one flag goes to every draw, the hostile
  // ones included.
  const bool withKinds = options.traceVersion >= 14;

  s.Add(egl.GetDisplay(kDisplay, 0));
  s.Add(egl.Initialize(kDisplay));
  s.Add(egl.ChooseConfig(kDisplay, kRgba8WindowConfig, kConfig));
  s.Add(egl.CreateWindowSurface(kSurface, kDisplay, kConfig,
                                {options.windowHandle, static_cast<u32>(options.windowWidth),
                                 static_cast<u32>(options.windowHeight)},
                                {}, kRgba8WindowConfig));
  s.Add(egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE},
                          kRgba8WindowConfig));
  s.Add(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));

  s.Add(Es2Id::glViewport, SceneWriter::Gl()
                  .SignedScalar(kEsGLint, 0)
                  .SignedScalar(kEsGLint, 0)
                  .SignedScalar(kEsGLsizei, options.windowWidth)
                  .SignedScalar(kEsGLsizei, options.windowHeight));

  // Shaders and program.
  s.Add(Es2Id::glCreateShader, SceneWriter::Gl().Scalar(kEsGLuint, kVertexShader).Scalar(kEsGLenum, GL_VERTEX_SHADER));
  s.Add(Es2Id::glShaderSource, Es2ShaderSource(kVertexShader, 1, 0x4000, {{0x4100, kVertexSource}}, {}));
  s.Uint1(Es2Id::glCompileShader, kVertexShader);
  s.Add(Es2Id::glCreateShader,
        SceneWriter::Gl().Scalar(kEsGLuint, kFragmentShader).Scalar(kEsGLenum, GL_FRAGMENT_SHADER));
  // Only the source changes for brokenLink; the later records, locations included, are written as
  // if the link had succeeded.
  s.Add(Es2Id::glShaderSource, Es2ShaderSource(kFragmentShader, 1, 0x4200,
                              {{0x4300, options.brokenLink ? kUnlinkableFragmentSource : kFragmentSource}}, {}));
  s.Uint1(Es2Id::glCompileShader, kFragmentShader);
  s.Add(Es2Id::glCreateProgram, SceneWriter::Gl().Scalar(kEsGLuint, kProgram));
  s.Add(Es2Id::glAttachShader, SceneWriter::Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kVertexShader));
  s.Add(Es2Id::glAttachShader, SceneWriter::Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kFragmentShader));
  s.Uint1(Es2Id::glLinkProgram, kProgram);
  s.Uint1(Es2Id::glUseProgram, kProgram);
  // Attribute and uniform locations exist only once a program is linked, so the queries follow
  // glLinkProgram.
  s.Location(Es2Id::glGetAttribLocation, kPosLocation, kProgram, "aPos");
  s.Location(Es2Id::glGetAttribLocation, kUvLocation, kProgram, "aUV");
  s.Location(Es2Id::glGetUniformLocation, kSamplerLocation, kProgram, "uTex");
  s.Location(Es2Id::glGetUniformLocation, kTintLocation, kProgram, "uTint");
  // Points the sampler at texture unit 0, the unit active by default. glUniform calls act on the
  // program in use, so this must follow glUseProgram.
  s.Add(Es2Id::glUniform1i, SceneWriter::Gl().SignedScalar(kEsGLint, kSamplerLocation).SignedScalar(kEsGLint, 0));

  // Texture: 2x2 RGBA, nearest filtering, rows of 8 bytes.
  s.NameList(Es2Id::glGenTextures, kTexture);
  s.Add(Es2Id::glBindTexture, SceneWriter::Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture));
  // The default minifying filter needs mipmaps, and only level 0 is uploaded; without GL_NEAREST
  // the texture would be incomplete and sample as black.
  for (u32 pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
    s.Add(Es2Id::glTexParameteri,
          SceneWriter::Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname).Scalar(kEsGLenum, GL_NEAREST));
  for (u32 pname : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
    s.Add(Es2Id::glTexParameteri,
          SceneWriter::Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname).Scalar(kEsGLenum, GL_CLAMP_TO_EDGE));
  const std::vector<u8> texels = {255, 0,   0,   255, 0,   255, 0,   255,    // bottom row: red, green
                                  0,   0,   255, 255, 255, 255, 255, 255};  // top row: blue, white
  // Each row is 2 * 4 = 8 bytes, already a multiple of the alignment 4, so the 16 bytes need no
  // padding.
  s.Add(Es2Id::glTexImage2D,
        Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x8000, texels, 4));

  // Vertex buffer with the left quad's positions (triangle strip).
  const float* l = kLeftQuad;
  s.NameList(Es2Id::glGenBuffers, kBuffer);
  s.Add(Es2Id::glBindBuffer, SceneWriter::Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, kBuffer));
  // The quad array holds x0, y0, x1, y1; the strip visits bottom-left, bottom-right, top-left,
  // top-right, from (-0.9, -0.8) to (-0.1, 0.8).
  const std::vector<u8> leftPositions = BytesOf<float>({l[0], l[1], l[2], l[1], l[0], l[3], l[2], l[3]});
  s.Add(Es2Id::glBufferData, SceneWriter::Gl()
                  .Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                  .SignedScalar(kEsGLsizeiptr, static_cast<i64>(leftPositions.size()))
                  .DataBlock(0x9000, leftPositions)
                  .Scalar(kEsGLenum, GL_STATIC_DRAW));
  // Both arrays are enabled once and stay so; the frames only change their pointers.
  s.Uint1(Es2Id::glEnableVertexAttribArray, static_cast<u32>(kPosLocation));
  s.Uint1(Es2Id::glEnableVertexAttribArray, static_cast<u32>(kUvLocation));
  s.Enum1(Es2Id::glDisable, GL_DEPTH_TEST);
  s.Add(Es2Id::glClearColor, SceneWriter::Gl()
                  .Float(kEsGLclampf, kSampleClear[0] / 255.0f)
                  .Float(kEsGLclampf, kSampleClear[1] / 255.0f)
                  .Float(kEsGLclampf, kSampleClear[2] / 255.0f)
                  .Float(kEsGLclampf, 1.0f));

  // Same corner order as the positions, so the first texel row lands at the bottom.
  const std::vector<u8> leftUv = BytesOf<float>({0, 0, 1, 0, 0, 1, 1, 1});
  const float* r = kRightQuad;
  const std::vector<u8> rightPositions = BytesOf<float>({r[0], r[1], r[2], r[1], r[0], r[3], r[2], r[3]});
  // In a 2x2 texture (0.75, 0.75) is the centre of the top-right texel, the white one, at all four
  // corners.
  const std::vector<u8> rightUv = BytesOf<float>({0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f});
  // Little-endian 0, 1, 2 and 2, 1, 3: two triangles sharing the edge between corners 1 and 2.
  const std::vector<u8> indices = {0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 3, 0};  // unsigned shorts

  for (int f = 0; f < options.frames; ++f) {
    s.Add(Es2Id::glClear, SceneWriter::Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    if (options.hostileRecords) s.Hostile(withKinds);
    // Left quad: positions from the buffer, coordinates from client memory.
    s.Add(Es2Id::glBindBuffer, SceneWriter::Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, kBuffer));
    s.AttribPointer(kPosLocation, 0);
    // The position attribute keeps the buffer bound when its pointer was set, so unbinding does
    // not affect it. The next pointer needs binding 0 to count as a client address.
    s.Add(Es2Id::glBindBuffer, SceneWriter::Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));
    s.AttribPointer(kUvLocation, kLeftUvAddress);
    s.Tint(1.0f, 1.0f, 1.0f);
    // One block only: the positions are in the buffer object, so just the coordinates are recorded
    // with the draw.
    s.Add(Es2Id::glDrawArrays,
          Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{kLeftUvAddress, leftUv, kUvLocation}}, withKinds,
                              Host64TypeSizes()));
    // Right quad: everything from client memory, the frame's tint.
    s.AttribPointer(kPosLocation, kRightPosAddress);
    s.AttribPointer(kUvLocation, kRightUvAddress);
    const SampleColour tint = SampleTint(f);
    s.Tint(tint[0] / 255.0f, tint[1] / 255.0f, tint[2] / 255.0f);
    // The index block's address equals the indices offset, which marks client-side indices. The
    // blocks must stay in attribute order, 3 before 5, because layouts before 14 do not store the
    // index.
    s.Add(Es2Id::glDrawElements, Es2DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0x7300, indices, 0x7300,
                                {{kRightPosAddress, rightPositions, kPosLocation},
                                 {kRightUvAddress, rightUv, kUvLocation}},
                                withKinds, Host64TypeSizes()));
    s.Add(egl.SwapBuffers(kDisplay, kSurface, static_cast<u32>(f + 1)));
  }
  if (options.terminate) {
    // A context that is current during eglTerminate is only marked for deletion, so it is released
    // first.
    s.Add(egl.MakeCurrent(kDisplay, 0, 0, 0));
    s.Add(egl.Terminate(kDisplay));
  }
  return trace.Build();
}

// The whole trace is built before the file is written; the result is the one WriteBytes returns.
bool WriteEs2SampleTrace(const std::string& path, const SSampleOptions& options) {
  return TraceWriter::WriteBytes(path, BuildEs2SampleTrace(options));
}

}  // namespace qv::test
