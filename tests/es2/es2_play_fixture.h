#pragma once
// The fixture of the replay tests on the fake libGLESv2 (ES 2.0 and ES 3.0,
// whose calls run on the same context and name tables): each case plays a
// few records through its family's replay and asserts what reached the
// library, whose live names (1001, 1002, ...) and locations (100 + k) are
// never the recorded ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "egl/egl_dispatch.h"
#include "es2/es2_host.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "es3/es3_play.h"
#include "playback/family_play.h"
#include "playback/playback.h"
#include "support/es2_records.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace qv::test {

class Es2PlayOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    ClearObjectNameMaps();
    ObjectNameMaps::m_viewportChanged = 0;
    EglContextReady = 1;
    m_player.m_checkErrors = 1;
    m_player.m_defaultFramebufferKnown = 1;  // the cases that want the read clear it
    GetEs2Host();
    fake_reset();
  }
  void TearDown() override {
    EglContextReady = 0;
    ClearObjectNameMaps();
    // Attribute tables outlive the reset by design, and the fake hands every
    // case the same live program names: undo the entries a case recorded so
    // the next case starts without them.
    for (u32 program = FAKE_GL_NAME_BASE; program < FAKE_GL_NAME_BASE + 16; ++program)
      for (i32 recorded = 0; recorded < 16; ++recorded) ObjectNameMaps::SetAttribLocation(program, recorded, -1);
  }

  // Plays one record; the call and its blocks live until the case ends, as
  // client arrays point into them. The ES 3.0 calls run on the same context
  // and tables.
  u32 Play(Es2Id id, const RecordWriter& w, u32 version = 14) { return PlayBuilt(id, w, version); }
  u32 Play(Es3Id id, const RecordWriter& w, u32 version = 14) { return PlayBuilt(id, w, version); }
  // Either family's id, for a table of cases from both.
  using GlesId = std::variant<Es2Id, Es3Id>;
  u32 Play(const GlesId& id, const RecordWriter& w, u32 version = 14) {
    return std::visit([&](auto named) { return Play(named, w, version); }, id);
  }
  template <class Id>
  std::string PlayPrinting(Id id, const RecordWriter& w, u32* result = nullptr) {
    testing::internal::CaptureStdout();
    const u32 r = Play(id, w);
    if (result) *result = r;
    return testing::internal::GetCapturedStdout();
  }

  // Record builders of the calls the cases use.
  static RecordWriter Gl(u32 error = 0) { return Es2Payload(error); }
  static RecordWriter Enum(u32 v) { return Gl().Scalar(kEsGLenum, v); }
  static RecordWriter Bind(u32 target, u32 name) { return Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name); }
  static RecordWriter Names(i32 n, const std::vector<u64>& names, int esType = kEsGLuint) {
    return Gl().SignedScalar(kEsGLsizei, n).Array(names.empty() ? 0 : 0x5000, esType,
                                                  static_cast<u32>(names.size()), names);
  }
  static RecordWriter Uint(u32 v) { return Gl().Scalar(kEsGLuint, v); }
  static RecordWriter CreateShader(u32 recorded, u32 type) {
    return Gl().Scalar(kEsGLuint, recorded).Scalar(kEsGLenum, type);
  }
  static RecordWriter Pair(u32 a, u32 b) { return Gl().Scalar(kEsGLuint, a).Scalar(kEsGLuint, b); }
  static RecordWriter Location(i32 ret, u32 program, const char* name) {
    return Gl().SignedScalar(kEsGLint, ret).Scalar(kEsGLuint, program).String(0x6000, name);
  }
  static RecordWriter AttribPointer(u32 index, u64 pointer, i32 size = 2) {
    return Gl().Scalar(kEsGLuint, index).SignedScalar(kEsGLint, size).Scalar(kEsGLenum, GL_FLOAT)
        .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(pointer);
  }
  static RecordWriter Viewport(i32 x, i32 y, i32 w, i32 h) {
    return Gl().SignedScalar(kEsGLint, x).SignedScalar(kEsGLint, y).SignedScalar(kEsGLsizei, w)
        .SignedScalar(kEsGLsizei, h);
  }

  // Client arrays at recorded indices, pointed at addresses of the recording.
  void ClientArray(u32 index, u64 address, i32 size = 2) {
    ASSERT_EQ(Play(Es2Id::glEnableVertexAttribArray, Uint(index)), 1u);
    ASSERT_EQ(Play(Es2Id::glVertexAttribPointer, AttribPointer(index, address, size)), 1u);
  }

  // A program (recorded 3) with shaders 1 and 2, linked and current.
  void MakeProgram() {
    ASSERT_EQ(Play(Es2Id::glCreateShader, CreateShader(1, GL_VERTEX_SHADER)), 1u);
    ASSERT_EQ(Play(Es2Id::glCreateShader, CreateShader(2, GL_FRAGMENT_SHADER)), 1u);
    ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(3)), 1u);
    ASSERT_EQ(Play(Es2Id::glAttachShader, Pair(3, 1)), 1u);
    ASSERT_EQ(Play(Es2Id::glAttachShader, Pair(3, 2)), 1u);
    ASSERT_EQ(Play(Es2Id::glLinkProgram, Uint(3)), 1u);
    ASSERT_EQ(Play(Es2Id::glUseProgram, Uint(3)), 1u);
  }

  static std::vector<std::string> Calls() { return fake::CallNames({"glGetError"}); }
  static const FakeCall* Last(const char* name) { return fake::Last(name); }

  template <class Id>
  u32 PlayBuilt(Id id, const RecordWriter& w, u32 version) {
    auto file = std::make_unique<Es2RecordFile>(w, version);
    std::unique_ptr<CApiCall> call = file->Build(id);
    EXPECT_NE(call, nullptr) << id;
    if (!call) return 0;
    call->SetId(IdNumber(id));
    call->overrideMark = m_overrideMark;
    SCallEntry entry{call.get()};
    const u32 result = PlayFamilyCall(*FamilyBuilding(IdNumber(id)), &m_player, &entry);
    m_kept.push_back({std::move(file), std::move(call)});
    return result;
  }

  struct SKept {
    std::unique_ptr<Es2RecordFile> file;
    std::unique_ptr<CApiCall> call;
  };
  CPlayback m_player;
  u8 m_overrideMark = 0;  // given to the calls Play builds
  std::vector<SKept> m_kept;
};

}  // namespace qv::test
