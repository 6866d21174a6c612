// The ES 1.1 tracker and its restore on the fake libGLES_CM: what a snapshot
// pushes, what it skips, and what the library is handed to read; and what
// the restore makes of state that recorded calls left through the
// trackers' hooks.
#include <gtest/gtest.h>

#include <dlfcn.h>
// GL_STREAM_DRAW, a usage ES 1.1 lacks.
#include <GLES2/gl2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/es1_context_state.h"
#include "state/es1_restore.h"
#include "support/call_records.h"
#include "tests/fakes/fake_host.h"

namespace {

using namespace qv::test;

// The name tables as plain maps: buffer, framebuffer and renderbuffer 0 are
// known as 0, as the family's tables start.
class CTestNames : public IEs1RestoreNames {
 public:
  // Nothing to load here: FakeEntries has already looked up the entry points with dlsym.
  void EnsureExtensionEntryPoints() override {}
  // A texture with no entry reads as live 0, while the other kinds read as kUnknown, so this
  // result alone does not tell an unmapped texture from texture 0.
  u32 GetLiveTexture(u32 r) override { return Find(m_textures, r, 0); }
  void SetTexture(u32 r, u32 l) override { m_textures[r] = l; }
  u32 GetLiveBuffer(u32 r) override { return Find(m_buffers, r, kUnknown); }
  void SetBuffer(u32 r, u32 l) override { m_buffers[r] = l; }
  u32 GetLiveFramebuffer(u32 r) override { return Find(m_framebuffers, r, kUnknown); }
  void SetFramebuffer(u32 r, u32 l) override { m_framebuffers[r] = l; }
  u32 GetLiveRenderbuffer(u32 r) override { return Find(m_renderbuffers, r, kUnknown); }
  void SetRenderbuffer(u32 r, u32 l) override { m_renderbuffers[r] = l; }
  u32 GetLiveVertexArray(u32 r) override { return Find(m_vertexArrays, r, kUnknown); }
  void SetVertexArray(u32 r, u32 l) override { m_vertexArrays[r] = l; }
  void SetViewportChanged() override { viewportChanged = true; }
  // Keeps the size and not the bytes; a second note for the same live buffer replaces the first.
  // The cases read this map to see which uploads the restore counted as taken.
  void NoteBufferData(u32 live, const void*, i64 size) override { notedBuffers[live] = size; }
  void PatchBufferBytes(u32, i64, const void*, i64) override {}
  bool HasBufferBytes(u32 live) override { return notedBuffers.count(live) != 0; }
  void ForgetBufferBytes(u32 live) override { notedBuffers.erase(live); }
  // Set per case through SCase::matrixPalette, so one library can be restored with and without the
  // palette extension.
  bool HasMatrixPalette() override { return matrixPalette; }
  bool HasPointSizeArray() override { return true; }

  bool viewportChanged = false;
  std::map<u32, i64> notedBuffers;  // live -> size of the last glBufferData
  bool matrixPalette = true;

 private:
  // The value for a missing entry is a parameter because the tables disagree on it: 0 for
  // textures, kUnknown for the rest.
  static u32 Find(const std::map<u32, u32>& m, u32 r, u32 unknown) {
    const auto it = m.find(r);
    return it == m.end() ? unknown : it->second;
  }
  // Vertex arrays start with no entry for 0, unlike buffers, framebuffers and renderbuffers, so
  // looking up array 0 here gives kUnknown until a SetVertexArray.
  std::map<u32, u32> m_textures, m_buffers{{0, 0}}, m_framebuffers{{0, 0}}, m_renderbuffers{{0, 0}}, m_vertexArrays;
};

// Fills the entry table from the fake library, in the program's own link namespace. The handle is
// not closed, so the addresses stay valid after the return. With withFramebuffers false one entry,
// glGenFramebuffersOES, is cleared and the other framebuffer entries stay, which makes that one
// pointer the thing the restore's early end is tested on.
SEs1RestoreEntries FakeEntries(bool withFramebuffers = true) {
  void* lib = dlmopen(LM_ID_BASE, "libGLES_CM.so", RTLD_LAZY);
  EXPECT_NE(lib, nullptr) << dlerror();
  SEs1RestoreEntries e;
// A core function is cast to the type its field already has.
#define QV_FAKE_CORE(fn) e.fn = reinterpret_cast<decltype(e.fn)>(dlsym(lib, #fn));
// An extension's type comes from the list itself, as the macro's second argument. A name the
// library does not export leaves a null field.
#define QV_FAKE_EXT(fn, type) e.fn = reinterpret_cast<type>(dlsym(lib, #fn));
  QV_ES1_RESTORE_CORE(QV_FAKE_CORE)
  QV_ES1_RESTORE_EXTENSIONS(QV_FAKE_EXT)
#undef QV_FAKE_CORE
#undef QV_FAKE_EXT
  if (!withFramebuffers) e.glGenFramebuffersOES = nullptr;
  return e;
}

// Leaves out glGetError, so that back() is the last call that does some work and not an error
// check after it.
std::vector<std::string> Names() { return fake::CallNames({"glGetError"}); }
size_t Count(const char* name) { return fake::Calls(name).size(); }

// Texture `name` with one level of a 2 x 2 RGB image (rows of 6 bytes, 8
// with the default alignment of 4) from the recorded bytes.
void AddTexture(Es1ContextState& s, u32 name, i32 level, const std::vector<u8>& bytes, i32 alignment = 4) {
  // FindOrInsert makes the texture and the level when they are missing, so a second call with the
  // same name and another level extends the texture. A name first inserted later sits at a later
  // position, which the upload case below depends on.
  SEs1TextureLevelRecord& r = s.EditTextures().FindOrInsert(name).FindOrInsert(level);
  r.m_texture = name;
  r.m_level = level;
  // The record borrows the vector's storage. The vector must outlive every tracker that holds the
  // record, copies included, which is why the cases pass static vectors.
  r.m_data = bytes.data();
  // The bytes at hand, which may be fewer than the image needs: 6 held for a 2 x 2 RGB image of 12
  // bytes at alignment 1 is one of the cases.
  r.m_held = bytes.size();
  r.m_format = GL_RGB;
  r.m_internalFormat = GL_RGB;
  r.m_width = 2;
  r.m_height = 2;
  r.m_type = GL_UNSIGNED_BYTE;
  r.m_unpackAlignment = alignment;
}

// Buffer `name` of `size` bytes; no recorded bytes when `bytes` is null.
void AddBuffer(Es1ContextState& s, u32 name, const std::vector<u8>* bytes, i64 size) {
  // Calling FindOrInsert again with the same name gives this same record, so a case can change a
  // field after AddBuffer.
  SEs1BufferRecord& b = s.EditBuffers().FindOrInsert(name);
  b.m_name = name;
  b.m_target = GL_ARRAY_BUFFER;
  // The recorded bytes and the declared size are set apart on purpose: a buffer may declare more
  // than was recorded, or have no bytes at all. The bytes are borrowed, as for textures.
  b.m_bytes.SetBase(bytes != nullptr ? bytes->data() : nullptr, bytes != nullptr ? bytes->size() : 0);
  b.m_size = size;
  b.m_usage = GL_STATIC_DRAW;
}

// One restore to run: build fills the saved and the current tracker, check reads the call log and
// the name tables afterwards. The two flags come last so that a case can leave them out.
struct SCase {
  const char* name;
  std::function<void(Es1ContextState& saved, Es1ContextState& current)> build;
  std::function<void(const CTestNames&)> check;
  // False takes glGenFramebuffersOES out of the entry table.
  bool withFramebuffers = true;
  // False makes the name tables report no matrix palette.
  bool matrixPalette = true;
};

class Es1RestoreOnFakeHost : public testing::Test {
 protected:
  // The fake's log and settings are shared by the whole process, so a test must not start with
  // what another left. SetUp runs once per test, so the loops over cases reset again for
  // themselves.
  void SetUp() override { fake_reset(); }
};

// Checks the starting values against GL's own, since the restore pushes them for state no call
// touched, and then that copying a tracker is shallow until one side is edited.
TEST_F(Es1RestoreOnFakeHost, NewTrackerHoldsGlDefaultsAndCopiesShareTheirParts) {
  Es1ContextState s;
  const SEs1FixedState& f = s.Fixed();
  EXPECT_EQ(f.m_textureUnitCount, 1u);
  EXPECT_EQ(f.m_paletteMatrixCount, 0u);
  for (u32 k = 0; k < kEs1StackCount; ++k) {
    EXPECT_EQ(s.Stack(k).depth, 0);
    // Elements 0 and 1 are enough to tell an identity matrix from one filled with zeros or ones.
    EXPECT_EQ(s.Stack(k).Top()[0], 1.0f);
    EXPECT_EQ(s.Stack(k).Top()[1], 0.0f);
  }
  for (u32 k = 0; k < kEs1CapabilityCount; ++k)
    EXPECT_EQ(f.m_capabilities[k], kEs1Capabilities[k] == GL_DITHER ? 1 : 0) << k;
  // The light values are indexed by a parameter's position in kEs1LightParams and not by its GL
  // enum, so the positions are looked up first.
  const i32 cutoff = Es1TableIndex(kEs1LightParams, GL_SPOT_CUTOFF);
  const i32 diffuse = Es1TableIndex(kEs1LightParams, GL_DIFFUSE);
  const i32 attenuation = Es1TableIndex(kEs1LightParams, GL_CONSTANT_ATTENUATION);
  EXPECT_EQ(f.m_lights[0][diffuse][0], 1.0f);
  // Starts at 1 because GL gives light 0 a white diffuse colour and the other lights black with
  // alpha 1. Cutoff and constant attenuation must not be left at zero either: GL starts them at
  // 180 and 1.
  for (u32 l = 1; l < kEs1MaxLights; ++l) {
    EXPECT_EQ(f.m_lights[l][cutoff][0], 180.0f) << l;
    EXPECT_EQ(f.m_lights[l][diffuse][0], 0.0f) << l;
    EXPECT_EQ(f.m_lights[l][diffuse][3], 1.0f) << l;
    EXPECT_EQ(f.m_lights[l][attenuation][0], 1.0f) << l;
  }
  EXPECT_EQ(f.m_pointParams[3][1], 1.0f);  // distance attenuation (1, 1, 1)
  EXPECT_EQ(s.CurrentVertexArray().m_matrixIndex.m_type, static_cast<GLenum>(GL_UNSIGNED_BYTE));

  // A copy shares every part; one changed stack gets a copy of its own, and
  // the source keeps its content.
  const std::vector<u8> pixels(16, 7);
  AddTexture(s, 1, 0, pixels);
  Es1ContextState copy = s;
  // Comparing addresses, not content, is what proves the parts are shared.
  EXPECT_EQ(&copy.Textures(), &s.Textures());
  EXPECT_EQ(&copy.Fixed(), &s.Fixed());
  // Element 12 is the x translation of a column-major matrix, 0 in the identity, so a write that
  // leaked into the source would show there.
  copy.EditStack(kEs1ModelviewStack).Top()[12] = 5.0f;
  EXPECT_NE(&copy.Stack(kEs1ModelviewStack), &s.Stack(kEs1ModelviewStack));
  // Stacks are shared one by one: editing modelview leaves the projection stack common to both
  // trackers.
  EXPECT_EQ(&copy.Stack(kEs1ProjectionStack), &s.Stack(kEs1ProjectionStack));
  EXPECT_EQ(s.Stack(kEs1ModelviewStack).Top()[12], 0.0f);
  // Asking for the editable table is enough to split it, even with no write after it.
  copy.EditTextures();
  EXPECT_NE(&copy.Textures(), &s.Textures());
  // The split copies the records but not the pixels: both tables still point at the same borrowed
  // bytes.
  EXPECT_EQ(copy.Textures().Find(1)->Find(0)->m_data, pixels.data());
}

TEST_F(Es1RestoreOnFakeHost, EdgeCases) {
  // Static for two reasons: the lambdas can use it without a capture, and the trackers keep
  // pointers into it until the restore has run.
  static const std::vector<u8> kPixels(16, 0x5A);
  static const std::vector<u8> kOtherPixels(16, 0x33);
  const std::vector<SCase> cases = {
      {"an equal snapshot uploads nothing and pushes the rest",
       [](Es1ContextState& s, Es1ContextState& c) {
         AddTexture(s, 1, 0, kPixels);
         AddBuffer(s, 2, &kPixels, 16);
         // The assignment makes both trackers share their texture and buffer tables, so there is
         // no difference to upload. The fixed state and the matrices are pushed even so.
         c = s;
       },
       [](const CTestNames&) {
         EXPECT_EQ(Count("glTexImage2D"), 0u);
         EXPECT_EQ(Count("glBufferData"), 0u);
         EXPECT_EQ(Count("glBlendFunc"), 1u);
         EXPECT_EQ(Count("glLoadMatrixf"), 3u);  // modelview, projection, unit 0's texture
       }},
      {"a texture at another position, a changed mip level and null blocks of other sizes upload again",
       [](Es1ContextState& s, Es1ContextState& c) {
         // Texture 9 exists in current alone; inserting it first moves texture 1 from position 0
         // to position 1.
         AddTexture(c, 9, 0, kPixels);
         AddTexture(c, 1, 0, kPixels);
         AddTexture(s, 1, 0, kPixels);  // position 0 here, 1 in current
         AddTexture(c, 2, 0, kPixels);
         AddTexture(c, 2, 1, kPixels);
         AddTexture(s, 2, 0, kPixels);
         AddTexture(s, 2, 1, kOtherPixels);  // level 1 only differs
         AddBuffer(s, 3, nullptr, 64);
         AddBuffer(c, 3, nullptr, 32);
       },
       [](const CTestNames&) {
         // One upload for texture 1 and two for texture 2: its level 0 has equal pixels but goes
         // up along with the changed level 1. Texture 9 is not in the snapshot and adds none.
         EXPECT_EQ(Count("glTexImage2D"), 3u);
         const auto data = fake::Calls("glBufferData");
         ASSERT_EQ(data.size(), 1u);
         // The saved size of 64 is what gets allocated, not the 32 of the current state. Sizes
         // must be compared even where neither side has bytes.
         EXPECT_EQ(data[0]->args[1].i, 64);
         EXPECT_EQ(data[0]->args[2].u, 0u);  // no block: null
       }},
      {"an upload gets its alignment first and a short block padded to what the library reads",
       [](Es1ContextState& s, Es1ContextState&) {
         // Static because the tracker borrows it and the restore reads it after this lambda has
         // returned.
         static const std::vector<u8> kShort = {1, 2, 3, 4, 5, 6};  // one row of 2 x 2 RGB
         AddTexture(s, 4, 0, kShort, 1);
         AddBuffer(s, 3, &kShort, 10);
       },
       [](const CTestNames& names) {
         const auto calls = fake::Calls();
         const FakeCall* store = nullptr;
         const FakeCall* image = nullptr;
         // Stops at the first image and keeps the latest glPixelStorei seen before it, which is
         // the alignment the library used for that upload.
         for (const FakeCall* call : calls) {
           if (std::string(call->name) == "glTexImage2D") {
             image = call;
             break;
           }
           if (std::string(call->name) == "glPixelStorei") store = call;
         }
         ASSERT_NE(image, nullptr);
         ASSERT_NE(store, nullptr);
         EXPECT_EQ(store->args[0].u, static_cast<u64>(GL_UNPACK_ALIGNMENT));
         EXPECT_EQ(store->args[1].i, 1);
         // Two rows of 2 x 3 bytes at alignment 1 make 12 bytes; 6 were recorded, so 6 zeros
         // follow. Without the padding the library would read past the block. The length is given
         // to the string because the literal contains zero bytes, at which it would otherwise end.
         EXPECT_EQ(fake::BlockBytes(image, "data"), std::string("\1\2\3\4\5\6\0\0\0\0\0\0", 12));
         const auto buffer = fake::Calls("glBufferData");
         ASSERT_EQ(buffer.size(), 1u);
         // The same for a buffer: 10 bytes declared, 6 recorded, 4 zeros added.
         EXPECT_EQ(fake::BlockBytes(buffer[0], "data"), std::string("\1\2\3\4\5\6\0\0\0\0", 10));
         // The copy the draws read indices from learns the upload too.
         ASSERT_EQ(names.notedBuffers.size(), 1u);
         // The noted size is the declared 10, not the 6 bytes recorded.
         EXPECT_EQ(names.notedBuffers.begin()->second, 10);
       }},
      // The copy follows only what the library took: the live buffer kept
      // the store it had.
      {"an upload of a usage ES 1.1 does not know leaves no copy",
       [](Es1ContextState& s, Es1ContextState&) {
         AddBuffer(s, 5, &kPixels, 16);
         // Finds the record AddBuffer has just made and replaces its usage.
         s.EditBuffers().FindOrInsert(5).m_usage = GL_STREAM_DRAW;
       },
       [](const CTestNames& names) {
         // The call is made and logged although the library refuses it; the refusal shows in the
         // empty map.
         EXPECT_EQ(Count("glBufferData"), 1u);
         EXPECT_TRUE(names.notedBuffers.empty());
       }},
      {"a damaged size past the copy limit is refused, not zero-filled",
       [](Es1ContextState& s, Es1ContextState&) { AddBuffer(s, 5, &kPixels, i64{1} << 34); },
       [](const CTestNames& names) {
         // The declared size is 2 to the power 34, 16 GiB, with 16 bytes held. Padding it would
         // mean allocating all of that, so here the library is not even called.
         EXPECT_EQ(Count("glBufferData"), 0u);
         EXPECT_TRUE(names.notedBuffers.empty());
       }},
      {"recorded texture 0 is uploaded into live texture 0",
       [](Es1ContextState& s, Es1ContextState&) { AddTexture(s, 0, 0, kPixels); },
       [](const CTestNames&) {
         // Texture 0 is GL's default texture and exists without being generated, so a new name for
         // it would put the image into the wrong object.
         EXPECT_EQ(Count("glGenTextures"), 0u);
         EXPECT_EQ(fake::Calls("glBindTexture").front()->args[1].u, 0u);
       }},
      {"a 0 x 0 scissor and viewport are not pushed",
       [](Es1ContextState&, Es1ContextState&) {},
       [](const CTestNames& names) {
         // A new tracker has a width and height of 0 until a call sets them. Pushing that would
         // clip away everything drawn, so the live values stay and no viewport change is reported.
         EXPECT_EQ(Count("glScissor"), 0u);
         EXPECT_EQ(Count("glViewport"), 0u);
         EXPECT_FALSE(names.viewportChanged);
       }},
      {"two units: bindings, coordinates, matrices and arrays of units 0 and 1 only",
       [](Es1ContextState& s, Es1ContextState&) {
         s.EditFixed().m_textureUnitCount = 2;
         // Elements 2 and 3 are the width and height; with both set the viewport is pushed and
         // SetViewportChanged is called.
         s.EditFixed().m_viewport[2] = 64;
         s.EditFixed().m_viewport[3] = 32;
       },
       [](const CTestNames& names) {
         EXPECT_EQ(Count("glMultiTexCoord4f"), 2u);
         size_t textureModes = 0;
         // Adds 1 for each switch to GL_TEXTURE, one per unit.
         for (const FakeCall* call : fake::Calls("glMatrixMode")) textureModes += call->args[0].u == GL_TEXTURE;
         EXPECT_EQ(textureModes, 2u);
         // Modelview, projection and one texture matrix for each of the two units.
         EXPECT_EQ(Count("glLoadMatrixf"), 4u);
         EXPECT_EQ(Count("glClientActiveTexture"), 3u);  // two units, then the saved one
         EXPECT_TRUE(names.viewportChanged);
       }},
      {"a saved depth of 2 over a live depth of 1: one pop, three loads",
       [](Es1ContextState& s, Es1ContextState& c) {
         // Depth counts the pushes above the bottom matrix, so a depth of 2 means three matrices
         // to load.
         s.EditStack(kEs1ModelviewStack).depth = 2;
         c.EditStack(kEs1ModelviewStack).depth = 1;
       },
       [](const CTestNames&) {
         // One pop takes the live stack from depth 1 to its bottom; then load, push, load, push,
         // load rebuilds the saved three. Loading without the pop would leave the stack one deeper
         // than recorded.
         EXPECT_EQ(Count("glPopMatrix"), 1u);
         EXPECT_EQ(Count("glPushMatrix"), 2u);
         EXPECT_EQ(Count("glLoadMatrixf"), 5u);  // three modelview, projection, texture
       }},
      {"16 lights reported: 8 restored, lights 1 to 7 with GL's cutoff of 180",
       [](Es1ContextState&, Es1ContextState&) {
         const int32_t sixteen = 16;
         // Sets what the fake answers to the query for this limit. It belongs in build, which runs
         // after the reset and before the restore.
         fake_set_integers(GL_MAX_LIGHTS, &sixteen, 1);
       },
       [](const CTestNames&) {
         const auto lights = fake::Calls("glLightfv");
         // 8 lights with 10 parameters each. With all 16 reported lights it would be 160, and the
         // tracker has no values for the upper ones.
         EXPECT_EQ(lights.size(), 80u);
         for (const FakeCall* call : lights) {
           if (call->args[1].u == GL_SPOT_CUTOFF) {
             // The loop takes in light 0 as well. A cutoff left at 0 would turn a light into a
             // spot with no width.
             EXPECT_EQ(fake::BlockValues<float>(call, "values").at(0), 180.0f);
           }
         }
       }},
      {"texture environment: only the entries a call set",
       [](Es1ContextState& s, Es1ContextState&) {
         // Sets one entry of unit 0; the other entries stay as the tracker started them, which the
         // restore must read as not set.
         s.EditFixed().m_texEnv[0][Es1TableIndex(kEs1TexEnvParams, GL_TEXTURE_ENV_MODE)] = GL_MODULATE;
       },
       [](const CTestNames&) {
         std::vector<u64> pnames;
         for (const FakeCall* call : fake::Calls("glTexEnvi"))
           if (call->args[0].u == GL_TEXTURE_ENV) pnames.push_back(call->args[1].u);
         // Comparing the whole list shows both that the mode was pushed and that nothing else was
         // for this target.
         EXPECT_EQ(pnames, std::vector<u64>{GL_TEXTURE_ENV_MODE});
         EXPECT_EQ(Count("glTexEnvf"), 0u);
       }},
      {"without GL_OES_matrix_palette its arrays and palette stacks are left alone",
       [](Es1ContextState& s, Es1ContextState&) { s.EditFixed().m_paletteMatrixCount = 3; },
       [](const CTestNames&) {
         // The snapshot does have palette matrices, 3 of them, so it is the missing extension that
         // holds these calls back and not a lack of recorded state.
         for (const char* name : {"glCurrentPaletteMatrixOES", "glMatrixIndexPointerOES", "glWeightPointerOES"}) {
           EXPECT_EQ(Count(name), 0u) << name;
         }
         // The two array enums matter as much as the functions: without the extension GL does not
         // know them, and enabling or disabling them would raise an error.
         for (const char* name : {"glEnableClientState", "glDisableClientState"}) {
           for (const FakeCall* call : fake::Calls(name)) {
             EXPECT_NE(call->args[0].u, static_cast<u64>(GL_MATRIX_INDEX_ARRAY_OES));
             EXPECT_NE(call->args[0].u, static_cast<u64>(GL_WEIGHT_ARRAY_OES));
           }
         }
       },
       true, false},
      {"two vertex arrays: each record on its own array with its own flags, the saved one bound last",
       [](Es1ContextState& s, Es1ContextState&) {
         // Array 0 gets a record of its own with no flag set, so that a flag leaking over from
         // array 7 would be seen.
         s.EditVertexArrays().FindOrInsert(0);
         SEs1VertexArrayRecord& second = s.EditVertexArrays().FindOrInsert(7);
         second.m_arrayEnabled[Es1TableIndex(kEs1ClientStates, GL_VERTEX_ARRAY)] = 1;
         s.EditFixed().m_vertexArrayBinding = 0;
       },
       [](const CTestNames&) {
         std::vector<std::pair<u64, bool>> vertexArray;  // (bound array, enabled)
         // A value no bind gives, so a client-state call made before the first bind would not pass
         // for one on array 0.
         u64 bound = ~0ull;
         for (size_t i = 0; i < fake_call_count(); ++i) {
           const FakeCall* call = fake_call(i);
           const std::string name = call->name;
           if (name == "glBindVertexArrayOES") bound = call->args[0].u;
           if ((name == "glEnableClientState" || name == "glDisableClientState") && call->args[0].u == GL_VERTEX_ARRAY)
             vertexArray.push_back({bound, name == "glEnableClientState"});
         }
         ASSERT_EQ(vertexArray.size(), 2u);
         EXPECT_EQ(vertexArray[0], (std::pair<u64, bool>{0, false}));
         // The live name of array 7 is generated by the library, so the check is that it is not
         // the default array, whose name is 0.
         EXPECT_NE(vertexArray[1].first, 0u);
         EXPECT_TRUE(vertexArray[1].second);
         const FakeCall* bind = fake::Last("glBindVertexArrayOES");
         ASSERT_NE(bind, nullptr);
         // The records are restored by binding their arrays in turn, so the saved binding must be
         // set again at the end or later draws would use array 7.
         EXPECT_EQ(bind->args[0].u, 0u);
       }},
      {"without glGenFramebuffersOES the restore ends after the client arrays",
       [](Es1ContextState& s, Es1ContextState&) {
         // Gives the restore a renderbuffer it would have to make, so the count of 0 below means
         // that it stopped before that step.
         SEs1RenderbufferRecord& r = s.EditRenderbuffers().FindOrInsert(3);
         r = {3, 1, 16, 16, GL_RGB565_OES};
       },
       [](const CTestNames&) {
         EXPECT_EQ(Count("glGenRenderbuffersOES"), 0u);
         // The last step of the client arrays is selecting the saved client texture unit again.
         EXPECT_EQ(Names().back(), "glClientActiveTexture");
       },
       false},
      {"with the matrix palette its stacks and arrays are restored",
       [](Es1ContextState& s, Es1ContextState&) { s.EditFixed().m_paletteMatrixCount = 2; },
       [](const CTestNames&) {
         // At least one selection per palette matrix; the lower bound leaves room for selecting
         // the saved matrix again at the end.
         EXPECT_GE(Count("glCurrentPaletteMatrixOES"), 2u);
         EXPECT_EQ(Count("glMatrixIndexPointerOES"), 1u);
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: reset first, because build may set the fake's limits; clear the log last,
    // because the checks count calls and must see those of the restore alone.
    fake_reset();
    const SEs1RestoreEntries gl = FakeEntries(c.withFramebuffers);
    Es1ContextState saved, current;
    c.build(saved, current);
    CTestNames names;
    names.matrixPalette = c.matrixPalette;
    fake_clear_log();
    RestoreEs1ContextState(saved, 1, current, gl, names);
    c.check(names);
  }
}

// Recorded calls applied to a tracker through their hooks, as the loader
// applies them; the calls stay alive, as in a loaded trace, because the
// tracker borrows their blocks.
class CRecorded {
 public:
  template <class Call, class... V>
  CRecorded& Ext(const V&... values) {
    // An extension call is built as recorded on the ES 1 API, which goes into the call along with
    // its arguments.
    return Keep(BuildCallWith<Call>(RecordedOn(CExtCall::kEs1Api), values...));
  }
  template <class Call, class... V>
  CRecorded& Es1(const V&... values) {
    return Keep(BuildCall<Call>(values...));
  }
  void ApplyTo(Es1ContextState& state) const {
    // The middle place takes the ES 1.1 tracker; the other two trackers are null here. The calls
    // go in as they were recorded, since a hook may depend on a binding that an earlier call set.
    for (const auto& call : m_calls) UpdateCallTracker(call.get(), {nullptr, &state, nullptr});
  }

 private:
  template <class Call>
  CRecorded& Keep(std::unique_ptr<Call> call) {
    // Stores the call under its base type and returns the object, which lets a case chain its
    // calls.
    m_calls.emplace_back(std::move(call));
    return *this;
  }
  // Must live longer than the tracker the calls are applied to. The test loop below declares the
  // recording before the tracker, so the tracker is destroyed first.
  std::vector<std::unique_ptr<CApiCall>> m_calls;
};

// Texture 5 with a 2 x 2 RGBA image, bound.
CRecorded& Texture5(CRecorded& r) {
  // The block is 2 x 2 x 4 = 16 bytes of value 9; the last argument is the unpack alignment the
  // image was recorded with.
  return r.Es1<CEs1_glBindTexture_v1>(GL_TEXTURE_2D, 5)
      .Es1<CEs1_glTexImage2D_v1>(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, Block(16, 9), 4);
}

// Like SCase, but the saved state comes from calls run through the hooks. The check takes the
// names as non-const because their lookups are not const.
struct SRecordedCase {
  const char* name;
  std::function<void(CRecorded&)> record;
  std::function<void(CTestNames&)> check;
  bool vertexArrays = true;  // the library has OES vertex array objects
};

// The argument list of each call of that name, as unsigned values.
std::vector<std::vector<u64>> Args(const char* name, size_t count) {
  std::vector<std::vector<u64>> all;
  for (const FakeCall* call : fake::Calls(name)) {
    std::vector<u64> args;
    for (size_t i = 0; i < count; ++i) args.push_back(call->args[i].u);
    all.push_back(args);
  }
  return all;
}

// The levels uploaded, in order, level 0 first with GL_GENERATE_MIPMAP on,
// then off again.
void ExpectGeneratedFromLevel0(const std::vector<u64>& levels) {
  std::vector<u64> uploaded;
  for (const FakeCall* call : fake::Calls("glTexImage2D")) uploaded.push_back(call->args[1].u);
  EXPECT_EQ(uploaded, levels);
  std::vector<std::pair<size_t, float>> generate;  // (log position, value)
  for (size_t i = 0; i < fake_call_count(); ++i) {
    const FakeCall* call = fake_call(i);
    if (std::string(call->name) == "glTexParameterf" && call->args[1].u == GL_GENERATE_MIPMAP)
      generate.push_back({i, static_cast<float>(call->args[2].f)});
  }
  // The first image in the log, which the comparison of levels above has shown to be level 0 when
  // it passes.
  const size_t base = fake::Find("glTexImage2D");
  // Exactly one switch on and one off: left on, the setting would make a later level-0 upload
  // replace the levels above it.
  ASSERT_EQ(generate.size(), 2u);
  EXPECT_LT(generate[0].first, base);
  EXPECT_EQ(generate[0].second, 1.0f);
  EXPECT_GT(generate[1].first, base);
  EXPECT_EQ(generate[1].second, 0.0f);
}

TEST_F(Es1RestoreOnFakeHost, ExtensionHooksAndTheirRestore) {
  using A = std::vector<std::vector<u64>>;
  const std::vector<SRecordedCase> cases = {
      {"a framebuffer is made with its attachments and its renderbuffer with storage, both bound",
       [](CRecorded& r) {
         Texture5(r)
             .Ext<CExt_glGenFramebuffersOES_v1>(1, std::vector<u32>{7})
             .Ext<CExt_glBindFramebufferOES_v1>(GL_FRAMEBUFFER_OES, 7)
             .Ext<CExt_glFramebufferTexture2DOES_v1>(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 5, 0)
             .Ext<CExt_glGenRenderbuffersOES_v1>(1, std::vector<u32>{8})
             .Ext<CExt_glBindRenderbufferOES_v1>(GL_RENDERBUFFER_OES, 8)
             .Ext<CExt_glRenderbufferStorageOES_v1>(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 16, 32)
             .Ext<CExt_glFramebufferRenderbufferOES_v1>(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                        GL_RENDERBUFFER_OES, 8);
       },
       [](CTestNames& names) {
         // Read after the restore, which entered these live names when it made the objects.
         const u64 fb = names.GetLiveFramebuffer(7), rb = names.GetLiveRenderbuffer(8);
         const u64 texture = names.GetLiveTexture(5);
         ASSERT_NE(fb, IEs1RestoreNames::kUnknown);
         ASSERT_NE(rb, IEs1RestoreNames::kUnknown);
         EXPECT_EQ(Args("glRenderbufferStorageOES", 4), (A{{GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 16, 32}}));
         EXPECT_EQ(Args("glFramebufferTexture2DOES", 5),
                   (A{{GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0}}));
         // The stencil point has nothing: whatever a later frame attached goes.
         EXPECT_EQ(Args("glFramebufferRenderbufferOES", 4),
                   (A{{GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, rb},
                      {GL_FRAMEBUFFER_OES, GL_STENCIL_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0}}));
         EXPECT_EQ(fake::Last("glBindFramebufferOES")->args[1].u, fb);
         EXPECT_EQ(fake::Last("glBindRenderbufferOES")->args[1].u, rb);
         // The image must exist before it is attached, or the framebuffer would have no usable
         // colour attachment.
         EXPECT_LT(fake::Find("glTexImage2D"), fake::Find("glFramebufferTexture2DOES"));
       }},
      {"deleted while bound: no record, bound 0",
       [](CRecorded& r) {
         r.Ext<CExt_glGenFramebuffersOES_v1>(1, std::vector<u32>{7})
             .Ext<CExt_glBindFramebufferOES_v1>(GL_FRAMEBUFFER_OES, 7)
             .Ext<CExt_glGenRenderbuffersOES_v1>(1, std::vector<u32>{8})
             .Ext<CExt_glBindRenderbufferOES_v1>(GL_RENDERBUFFER_OES, 8)
             .Ext<CExt_glDeleteFramebuffersOES_v1>(1, std::vector<u32>{7})
             .Ext<CExt_glDeleteRenderbuffersOES_v1>(1, std::vector<u32>{8});
       },
       [](CTestNames&) {
         // Deleting a bound object sets its binding back to 0, so there is nothing to make and,
         // with 0 bound, nothing to bind.
         for (const char* name : {"glGenFramebuffersOES", "glBindFramebufferOES", "glGenRenderbuffersOES",
                                  "glBindRenderbufferOES", "glCheckFramebufferStatusOES"})
           EXPECT_EQ(Count(name), 0u) << name;
       }},
      {"what GL refuses leaves no storage or attachment to make",
       [](CRecorded& r) {
         // Five refusals follow: an attachment with framebuffer 0 bound, storage with renderbuffer
         // 0 bound, an attachment point ES 1.1 lacks, a target that is no framebuffer, and a
         // negative width.
         Texture5(r)
             .Ext<CExt_glFramebufferTexture2DOES_v1>(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 5, 0)
             .Ext<CExt_glRenderbufferStorageOES_v1>(GL_RENDERBUFFER_OES, GL_RGB565_OES, 16, 16)
             .Ext<CExt_glGenFramebuffersOES_v1>(1, std::vector<u32>{7})
             .Ext<CExt_glBindFramebufferOES_v1>(GL_FRAMEBUFFER_OES, 7)
             .Ext<CExt_glFramebufferTexture2DOES_v1>(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES + 1, GL_TEXTURE_2D,
                                                     5, 0)
             .Ext<CExt_glFramebufferTexture2DOES_v1>(GL_TEXTURE_2D, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 5, 0)
             .Ext<CExt_glBindRenderbufferOES_v1>(GL_RENDERBUFFER_OES, 8)
             .Ext<CExt_glRenderbufferStorageOES_v1>(GL_RENDERBUFFER_OES, GL_RGB565_OES, -1, 16);
       },
       [](CTestNames&) {
         EXPECT_EQ(Count("glRenderbufferStorageOES"), 0u);
         EXPECT_EQ(Count("glFramebufferTexture2DOES"), 0u);
         EXPECT_EQ(Count("glGenFramebuffersOES"), 1u);
         // Binding 8 without generating it is enough to create the renderbuffer, so it is made
         // again, just without storage.
         EXPECT_EQ(Count("glGenRenderbuffersOES"), 1u);
       }},
      {"palette matrices: the stacks of those selected, the arrays in the buffer bound at the call",
       [](CRecorded& r) {
         // Buffer 4 is bound for the matrix index pointer and unbound before the weight pointer,
         // so the two arrays must remember different buffers.
         r.Es1<CEs1_glBindBuffer_v1>(GL_ARRAY_BUFFER, 4)
             .Es1<CEs1_glBufferData_v1>(GL_ARRAY_BUFFER, 8, Block(8, 1), GL_STATIC_DRAW)
             .Ext<CExt_glCurrentPaletteMatrixOES_v1>(2)
             .Ext<CExt_glCurrentPaletteMatrixOES_v1>(40)  // past the model: refused
             .Ext<CExt_glMatrixIndexPointerOES_v1>(2, GL_UNSIGNED_BYTE, 0, 16)
             .Es1<CEs1_glBindBuffer_v1>(GL_ARRAY_BUFFER, 0)
             .Ext<CExt_glWeightPointerOES_v1>(2, GL_FLOAT, 8, 0x7000);
       },
       [](CTestNames& names) {
         size_t paletteModes = 0;
         for (const FakeCall* call : fake::Calls("glMatrixMode"))
           paletteModes += call->args[0].u == GL_MATRIX_PALETTE_OES;
         // Selecting matrix 2 makes three stacks, 0 to 2, one mode switch for each. The refused 40
         // neither adds stacks nor changes the selection checked next.
         EXPECT_EQ(paletteModes, 3u);
         EXPECT_EQ(fake::Last("glCurrentPaletteMatrixOES")->args[0].u, 2u);
         EXPECT_EQ(Args("glMatrixIndexPointerOES", 4), (A{{2, GL_UNSIGNED_BYTE, 0, 16}}));
         EXPECT_EQ(Args("glWeightPointerOES", 4), (A{{2, GL_FLOAT, 8, 0x7000}}));
         // Gives the buffer bound last before the pointer call, which is the one GL ties to that
         // array.
         auto bufferBefore = [](const char* pointer) {
           return fake_call(fake::LastBefore("glBindBuffer", fake::Find(pointer)))->args[1].u;
         };
         EXPECT_EQ(bufferBefore("glMatrixIndexPointerOES"), names.GetLiveBuffer(4));
         // With buffer 0 bound the pointer is an address in client memory; with a buffer left
         // bound it would be taken for an offset into it.
         EXPECT_EQ(bufferBefore("glWeightPointerOES"), 0u);
       }},
      {"a bound vertex array: its arrays set on it, bound again last",
       [](CRecorded& r) {
         // Array 6 is bound without being generated first, and the hook still has to make a record
         // for it to hold the flag.
         r.Ext<CExt_glBindVertexArrayOES_v1>(6).Es1<CEs1_glEnableClientState_v1>(GL_VERTEX_ARRAY);
       },
       [](CTestNames& names) {
         const u64 live = names.GetLiveVertexArray(6);
         ASSERT_NE(live, IEs1RestoreNames::kUnknown);
         EXPECT_EQ(fake::Last("glBindVertexArrayOES")->args[0].u, live);
         const size_t enable = fake::Find("glEnableClientState");
         // Find gives the log's length when there is no such call, so this must hold before the
         // result is used as an index.
         ASSERT_LT(enable, fake_call_count());
         EXPECT_EQ(fake_call(enable)->args[0].u, static_cast<u64>(GL_VERTEX_ARRAY));
         EXPECT_EQ(fake_call(fake::LastBefore("glBindVertexArrayOES", enable))->args[0].u, live);
       }},
      {"sub-images go in after their image, each at its own alignment; a new image drops those before it",
       [](CRecorded& r) {
         // Writes one row at y 0 of level 0; the cases below vary the column, width, alignment and
         // pixels.
         auto sub = [&](i32 x, i32 w, i32 alignment, Block pixels) {
           r.Es1<CEs1_glTexSubImage2D_v1>(GL_TEXTURE_2D, 0, x, 0, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels, alignment);
         };
         Texture5(r);
         sub(0, 1, 1, Block(4, 1));
         // Replaces the whole level, so the sub-image written before it no longer counts.
         r.Es1<CEs1_glTexImage2D_v1>(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, Block(16, 9), 4);
         sub(1, 1, 2, Block(4, 2));
         sub(0, 3, 4, Block(12, 3));  // past the level's width: not kept
         sub(0, 2, 8, Block{});       // no recorded pixels: none to write
         // Level 1 never got an image, so there is nothing for this sub-image to go into.
         r.Es1<CEs1_glTexSubImage2D_v1>(GL_TEXTURE_2D, 1, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Block(4, 4), 4);
       },
       [](CTestNames&) {
         EXPECT_EQ(Count("glTexImage2D"), 1u);
         // Of the five sub-images the one at x 1 is left, the single valid one recorded after the
         // last image.
         EXPECT_EQ(Args("glTexSubImage2D", 8), (A{{GL_TEXTURE_2D, 0, 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE}}));
         const size_t at = fake::Find("glTexSubImage2D");
         ASSERT_LT(at, fake_call_count());
         EXPECT_GT(at, fake::Find("glTexImage2D"));
         EXPECT_EQ(fake::BlockBytes(fake_call(at), "data"), std::string(4, '\2'));
         const FakeCall* store = fake_call(fake::LastBefore("glPixelStorei", at));
         // The sub-image's own alignment of 2, not the 4 its image was uploaded with.
         EXPECT_EQ(store->args[1].i, 2);
       }},
      {"GL_GENERATE_MIPMAP is on for the level-0 image that made the levels above, a level given after goes in after",
       [](CRecorded& r) {
         // Fills a square RGBA level with the value level + 1, 4 bytes a pixel: 16 bytes for size
         // 2, 4 bytes for size 1.
         auto image = [&](i32 level, i32 size) {
           r.Es1<CEs1_glTexImage2D_v1>(GL_TEXTURE_2D, level, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                       Block(static_cast<size_t>(4 * size * size), static_cast<u8>(level + 1)), 4);
         };
         r.Es1<CEs1_glBindTexture_v1>(GL_TEXTURE_2D, 5);
         image(1, 1);  // replaced by the generation
         r.Es1<CEs1_glTexParameteri_v1>(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
         image(0, 2);
         image(1, 1);
         // The recorded state ends with the setting off, yet the restore must turn it on around
         // the level-0 upload to get the generated levels back.
         r.Es1<CEs1_glTexParameteri_v1>(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
       },
       [](CTestNames&) { ExpectGeneratedFromLevel0({0, 1}); }},
      {"glGenerateMipmapOES makes the levels above level 0 from it",
       [](CRecorded& r) {
         // Level 1 is given before the generation, which overwrites it, so uploading it again
         // would be wrong and level 0 alone is expected.
         Texture5(r)
             .Es1<CEs1_glTexImage2D_v1>(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Block(4, 1), 4)
             .Ext<CExt_glGenerateMipmapOES_v1>(GL_TEXTURE_2D);
       },
       [](CTestNames&) { ExpectGeneratedFromLevel0({0}); }},
      {"clip planes are set under an identity modelview, as their eye coordinates",
       [](CRecorded& r) {
         const int32_t planes = 1;
         // The fake reports one clip plane, so the log holds a single glClipPlanef to look at.
         fake_set_integers(GL_MAX_CLIP_PLANES, &planes, 1);
         r.Es1<CEs1_glTranslatef_v1>(-0.5f, 0.0f, 0.0f)
             .Es1<CEs1_glClipPlanef_v1>(GL_CLIP_PLANE0, std::vector<float>{1, 0, 0, 0});
       },
       [](CTestNames&) {
         const size_t plane = fake::Find("glClipPlanef");
         ASSERT_LT(plane, fake_call_count());
         // GL stores a plane in eye coordinates. The modelview moves x by -0.5, so object x >= 0
         // becomes eye x + 0.5 >= 0, which is (1, 0, 0, 0.5).
         EXPECT_EQ(fake::BlockValues<float>(fake_call(plane), "values"), (std::vector<float>{1, 0, 0, 0.5f}));
         // GL transforms a plane by the modelview current at the call. The stored plane is already
         // transformed, so any matrix but the identity would apply a second one.
         const size_t identity = fake::LastBefore("glLoadIdentity", plane);
         ASSERT_LT(identity, plane);
         EXPECT_EQ(fake_call(fake::LastBefore("glMatrixMode", identity))->args[0].u, static_cast<u64>(GL_MODELVIEW));
         EXPECT_EQ(fake::LastBefore("glLoadMatrixf", plane), fake_call_count()) << "no matrix loaded between";
       }},
      {"without vertex array objects live, the one array gets what every client-array call left",
       [](CRecorded& r) {
         r.Ext<CExt_glBindVertexArrayOES_v1>(6)
             .Es1<CEs1_glEnableClientState_v1>(GL_VERTEX_ARRAY)
             .Ext<CExt_glBindVertexArrayOES_v1>(0)
             .Es1<CEs1_glEnableClientState_v1>(GL_COLOR_ARRAY);
       },
       [](CTestNames&) {
         EXPECT_EQ(Count("glBindVertexArrayOES"), 0u);
         EXPECT_EQ(Count("glGenVertexArraysOES"), 0u);
         // The enables of array 6 and array 0 are merged onto the one live array. Colour comes out
         // first although the vertex array was enabled first.
         EXPECT_EQ(Args("glEnableClientState", 1), (A{{GL_COLOR_ARRAY}, {GL_VERTEX_ARRAY}}));
       },
       false},
  };
  for (const SRecordedCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake_reset();
    SEs1RestoreEntries gl = FakeEntries();
    // With both entries null the restore has to treat the library as having no vertex array
    // objects.
    if (!c.vertexArrays) gl.glBindVertexArrayOES = nullptr, gl.glGenVertexArraysOES = nullptr;
    CRecorded recorded;
    c.record(recorded);
    Es1ContextState saved;
    recorded.ApplyTo(saved);
    // A new tracker stands for the live state, so every recorded image and buffer counts as
    // different and is uploaded.
    const Es1ContextState current;
    CTestNames names;
    fake_clear_log();
    RestoreEs1ContextState(saved, 1, current, gl, names);
    c.check(names);
  }
}

}  // namespace
